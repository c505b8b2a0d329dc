/*
 * Defines a type list as constant data: one combined row, then rows by format, with playlists,
 * archives and a catch-all at the end. The combined row is written out by hand rather than built
 * from the others, so an extension added to one row does not reach the other. The array length is
 * part of the type and has to grow with a new row.
 */
#pragma once

#include <array>
#include <string_view>

// One choice of the add-files picker's type list: what it shows and the name patterns it lets
// through (";" separated).
struct FileFilter {
    // Both members are views and own no text; the rows below point at string literals, which live
    // as long as the program.
    std::u16string_view description;
    std::u16string_view patterns;
};

// The add-files picker's type list, in the order shown.
inline constexpr std::array<FileFilter, 21> kAddFilesFilter = {{
    {u"全部支持格式",
     u"*.aa;*.aac;*.ac3;*.dts;*.flac;*.mp4;*.m4a;*.ape;*.mac;*.mpc;*.mp+;*.ogg;*.tak;*.tta;*.wv;*.asf;*.wma;*.mp1;"
     u"*.mp2;*.mp3;*.mpa;*.mp3pro;*.wav;*.au;*.snd;*.aif;*.aifc;*.aiff;*.apl;*.fpl;*.m3u;*.m3u8;*.pls;*.bxbl;*.bxpl;"
     u"*.asx;*.wpl;*.rar;*.zip"},
    {u"AAC 格式", u"*.aa;*.aac"},
    {u"AC3 格式", u"*.ac3"},
    {u"AIFF 格式 (*.aif; *.aifc; *.aiff)", u"*.aif;*.aifc;*.aiff"},
    {u"AU 格式 (*.au; *.snd)", u"*.au;*.snd"},
    {u"CUE 索引格式", u"*.cue"},
    {u"DTS 格式", u"*.dts"},
    {u"FLAC 格式 (*.flac)", u"*.flac"},
    {u"MP3 格式 (*.mp1; *.mp2; *.mp3; *.mpa; *.mp3pro)", u"*.mp1;*.mp2;*.mp3;*.mpa;*.mp3pro"},
    {u"MP4 格式 (*.mp4; *.m4a)", u"*.mp4;*.m4a"},
    {u"Monkey's Audio 格式 (*.ape; *.mac)", u"*.ape;*.mac"},
    {u"Musepack 格式 (*.mpc; *.mp+)", u"*.mpc;*.mp+"},
    {u"TAK 格式", u"*.tak"},
    {u"TTA 格式", u"*.tta"},
    {u"Vorbis Ogg 格式 (*.ogg)", u"*.ogg"},
    {u"WAV 格式", u"*.wav"},
    {u"Wavpack 格式 (*.wv)", u"*.wv"},
    {u"Windows Media 格式 (*.asf; *.wma)", u"*.asf;*.wma"},
    {u"列表文件 (*.apl;*.fpl;*.m3u;*.m3u8;*.pls;*.bxbl;*.bxpl;*.asx;*.wpl)", u"*.apl;*.fpl;*.m3u;*.m3u8;*.pls;*.bxbl;*.bxpl;*.asx;*.wpl"},
    {u"压缩文件 (*.rar; *.zip)", u"*.rar;*.zip"},
    {u"所有文件 (*.*)", u"*.*"},
}};
