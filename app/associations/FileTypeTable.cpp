/*
 * Holds two constant tables, the rows of the type grid and the extensions behind them, joined by
 * the text of their keys. A row is known by its position, so callers pass indexes, while
 * extensions are found by scanning for a key. Both tables live as long as the program, so the
 * references and views handed out stay valid.
 */
#include "app/associations/FileTypeTable.h"

#include <array>

#include "app/associations/FileAssociations.h"

namespace {

// Position is the row number: AAC is 0, the first gap 11, CUE 28. Moving a line renumbers those
// after it. The patterns are separate text, so a new extension belongs both here and in
// kExtensions.
constexpr std::array<FileTypeRow, kFileTypeRows> kTypeRows = {{
    {1, u"AAC", u"*.aa; *.aac", u"AAC 音频文件"},
    {1, u"AC3", u"*.ac3", u"AC3 音频文件"},
    {1, u"AIFF", u"*.aif; *.aifc; *.aiff", u"AIFF 音频文件"},
    {1, u"ASF", u"*.asf", u"Microsoft Advanced Streaming Format (ASF) 音频文件"},
    {1, u"AU", u"*.au; *.snd", u"AU 音频文件"},
    {1, u"DTS", u"*.dts; *.dtswav", u"DTS 音频文件"},
    {1, u"MP3", u"*.mp1; *.mp2; *.mp3; *.mpa; *.mp3pro", u"MP3 音频文件"},
    {1, u"MP4", u"*.m4a", u"MP4 音频文件"},
    {1, u"MPC", u"*.mpc; *.mp+", u"Musepack (MPC) 音频文件"},
    {1, u"OGG", u"*.ogg", u"Vorbis Ogg (OGG) 音频文件"},
    {1, u"WMA", u"*.wma", u"Windows Media (WMA) 音频文件"},
    {},
    {2, u"APE", u"*.ape; *.mac", u"Monkey's Audio (APE) 音频文件"},
    {2, u"FLAC", u"*.flac", u"FLAC 音频文件"},
    {2, u"TAK", u"*.tak", u"Tom's Audio Kompressor (TAK) 音频文件"},
    {2, u"TTA", u"*.tta", u"True Audio (TTA) 音频文件"},
    {2, u"WAV", u"*.wav", u"WAV 音频文件"},
    {2, u"WV", u"*.wv", u"Wavpack (WV) 音频文件"},
    {},
    {},
    {3, u"APL", u"*.apl", u"KELVARO 播放列表文件"},
    {3, u"ASX", u"*.asx", u"ASX 播放列表文件"},
    {3, u"FPL", u"*.fpl", u"Foobar 播放列表文件"},
    {3, u"M3U", u"*.m3u; *.m3u8", u"M3U 播放列表文件"},
    {3, u"PLS", u"*.pls", u"PLS 播放列表文件"},
    {3, u"WPL", u"*.wpl", u"Windows Media Player 播放列表文件"},
    {3, u"BXBL", u"*.bxbl", u"BRENVOX 播放列表文件 (二进制版本)"},
    {3, u"BXPL", u"*.bxpl", u"BRENVOX 播放列表文件"},
    {4, u"CUE", u"*.cue", u"CUE 音频索引文件"},
}};

// The icon is chosen per extension, not from the group: "cue" is in group 4 but has the playlist
// icon.
constexpr AssociationIcon A = AssociationIcon::Audio;
constexpr AssociationIcon P = AssociationIcon::Playlist;

// Each key must equal a row's key exactly. A non-empty row without extensions would count as
// associated, as FileAssociations starts from true and finds none to deny it. Too few entries
// still compile, leaving empty ones at the end.
constexpr std::array<ExtensionRow, kExtensionRows> kExtensions = {{
    {u"AAC", "aa", A},    {u"AAC", "aac", A},   {u"AC3", "ac3", A},    {u"AIFF", "aif", A},
    {u"AIFF", "aifc", A}, {u"AIFF", "aiff", A}, {u"ASF", "asf", A},    {u"AU", "au", A},
    {u"AU", "snd", A},    {u"DTS", "dts", A},   {u"DTS", "dtswav", A}, {u"MP3", "mp1", A},
    {u"MP3", "mp2", A},   {u"MP3", "mp3", A},   {u"MP3", "mpa", A},    {u"MP3", "mp3pro", A},
    {u"MP4", "m4a", A},   {u"MPC", "mpc", A},   {u"MPC", "mp+", A},    {u"OGG", "ogg", A},
    {u"WAV", "wav", A},   {u"WMA", "wma", A},   {u"APE", "ape", A},    {u"APE", "mac", A},
    {u"FLAC", "flac", A}, {u"TAK", "tak", A},   {u"TTA", "tta", A},    {u"WV", "wv", A},
    {u"APL", "apl", P},   {u"ASX", "asx", P},   {u"FPL", "fpl", P},    {u"M3U", "m3u", P},
    {u"M3U", "m3u8", P},  {u"PLS", "pls", P},   {u"WPL", "wpl", P},    {u"BXBL", "bxbl", P},
    {u"BXPL", "bxpl", P}, {u"CUE", "cue", P},
}};

// ASCII letters only, whatever the locale: 'M' (77) becomes 'm' (109), and the "+" of "mp+" is
// unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

}  // namespace

const FileTypeRow& GetFileTypeRow(int row) {
    // Static, because a reference to it is returned.
    static const FileTypeRow kEmpty;
    if (row < 0 || row >= kFileTypeRows) return kEmpty;
    return kTypeRows[static_cast<std::size_t>(row)];
}

std::span<const ExtensionRow> ExtensionRows() { return kExtensions; }

bool IsKnownExtension(std::string_view extension) {
    for (const ExtensionRow& row : kExtensions) {
        // Equal lengths keep row.extension[i] in range below. They also rule out an empty
        // extension, and ".mp3" with its dot.
        if (row.extension.size() != extension.size()) continue;
        bool same = true;
        // Only the argument is lowered, so the table itself must stay lower case.
        for (std::size_t i = 0; i < extension.size() && same; ++i)
            same = Lower(extension[i]) == row.extension[i];
        if (same) return true;
    }
    return false;
}
