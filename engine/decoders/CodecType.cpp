/*
 * Maps the text behind a path's last dot to a decoder type, or to a plain yes or no on whether it
 * can be played. Two tables hold the known extensions, one for the program's own decoders and one
 * for the system source. Both public functions look at the whole text first and at the part before
 * a '?' only when that finds nothing.
 */
#include "engine/decoders/CodecType.h"

#include <iterator>

namespace {

struct ExtensionRow {
    std::u16string_view extension;  // upper case
    CodecType type;
};

constexpr ExtensionRow kExtensions[] = {
    {u"AAC", CodecType::Aac},       {u"MP4", CodecType::Aac},    {u"M4A", CodecType::Aac},
    {u"APE", CodecType::Ape},       {u"MAC", CodecType::Ape},    {u"DTS", CodecType::Dts},
    {u"DTSWAV", CodecType::Dts},    {u"FLAC", CodecType::Flac},  {u"MP1", CodecType::Mpeg},
    {u"MP2", CodecType::Mpeg},      {u"MP3", CodecType::Mpeg},   {u"MPA", CodecType::Mpeg},
    {u"MP3PRO", CodecType::Mpeg},   {u"MPC", CodecType::Musepack}, {u"MP+", CodecType::Musepack},
    {u"OGG", CodecType::Vorbis},    {u"PUR", CodecType::Pure},   {u"PURE", CodecType::Pure},
    {u"TAK", CodecType::Tak},       {u"TTA", CodecType::Tta},    {u"WAV", CodecType::Wav},
    {u"WV", CodecType::WavPack},    {u"WMA", CodecType::Wma},
};

// Played through the system source: no own decoder is chosen by these.
constexpr std::u16string_view kSystemExtensions[] = {u"AA",  u"AC3", u"ASF",  u"AU",
                                                     u"SND", u"AIF", u"AIFC", u"AIFF"};

// Folds only `text`, so table entries must be upper case: a lower-case letter in one would never
// match.
bool EqualsUpperAscii(std::u16string_view text, std::u16string_view upper) {
    if (text.size() != upper.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
        if (c != upper[i]) return false;
    }
    return true;
}

// A dot in a folder name does no harm: "/a.b/song" yields "b/song", which equals no row.
CodecType ByLastDot(std::u16string_view text) {
    const std::size_t dot = text.rfind(u'.');
    if (dot == std::u16string_view::npos) return CodecType::None;
    const std::u16string_view extension = text.substr(dot + 1);
    for (const ExtensionRow& row : kExtensions) {
        if (EqualsUpperAscii(extension, row.extension)) return row.type;
    }
    return CodecType::None;
}

bool IsSystemByLastDot(std::u16string_view text) {
    const std::size_t dot = text.rfind(u'.');
    if (dot == std::u16string_view::npos) return false;
    const std::u16string_view extension = text.substr(dot + 1);
    for (const std::u16string_view known : kSystemExtensions) {
        if (EqualsUpperAscii(extension, known)) return true;
    }
    return false;
}

}  // namespace

CodecType CodecTypeFromExtension(std::u16string_view path) {
    const CodecType type = ByLastDot(path);
    if (type != CodecType::None) return type;
    // "live.mp3?id=4" first yields "mp3?id=4", which is unknown, then "mp3" once cut. A file named
    // "what?.mp3" already matched above.
    const std::size_t query = path.find(u'?');
    if (query == std::u16string_view::npos) return CodecType::None;
    return ByLastDot(path.substr(0, query));
}

bool IsPlayableExtension(std::u16string_view path) {
    if (CodecTypeFromExtension(path) != CodecType::None || IsSystemByLastDot(path)) return true;
    // The cut part needs only the system list here, as CodecTypeFromExtension has already tried it
    // against the other table.
    const std::size_t query = path.find(u'?');
    return query != std::u16string_view::npos && IsSystemByLastDot(path.substr(0, query));
}
