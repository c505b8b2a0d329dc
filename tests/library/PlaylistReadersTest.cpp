/*
 * Feeds each playlist reader with bytes or text held in memory and checks the status and the paths
 * it collects. The readers return entries as the file has them, with backslashes, ".." and URLs
 * intact; turning them into full paths is the separate step of ResolvePlaylistPath, tested at the
 * end. NotThisFormat means that the content is something else, while Read with no paths means a
 * recognised file without entries, and the tests keep the two apart. The binary bxbl format has no
 * sample files, so small helpers build it word by word, which lets a test cut or damage it at a
 * known place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/playlists/PlaylistImport.h"
#include "library/playlists/PlaylistReaders.h"
#include "library/tracks/LocalTrack.h"
#include "tests/support/StreamOverBytes.h"

namespace {

using Paths = std::vector<std::u16string>;
using Reader = PlaylistReadStatus (*)(InputStream&, Paths&);

// Clears the paths first, so that what a test sees comes from this call alone, even when the
// reader refuses the bytes.
PlaylistReadStatus ReadBytes(Reader reader, const std::string& bytes, Paths& paths) {
    paths.clear();
    auto stream = StreamOverBytes(bytes);
    return reader(*stream, paths);
}

// Writes the low byte first whatever the machine's byte order: 0xFFE becomes FE 0F 00 00.
void U32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The length in front counts bytes, not characters: "ab" is written as 4, then 61 00 62 00.
void Utf16Path(std::string& out, const std::u16string& path) {
    U32(out, static_cast<std::uint32_t>(path.size() * 2));
    for (const char16_t c : path) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
}

// A bxbl file of the version with the given entries; `fields` adds field words after each entry
// of version 4 (without the marker that ends it).
std::string Bxbl(std::uint32_t version, const Paths& paths, const std::string& fields = "") {
    std::string out = "BXBL";
    U32(out, version);
    // Filler the reader has to step over. Being neither zero nor text, it shows up as a wrong
    // length if the reader starts too early.
    out += std::string(8, '\x07');
    // Version 3 has one length-prefixed header block, the other versions built here have three. A
    // reader that takes the wrong number of blocks would read a block's length as that of a path.
    for (int i = 0; i < (version == 3 ? 1 : 3); ++i) {
        U32(out, 3);
        out += "hdr";
    }
    for (const std::u16string& path : paths) {
        Utf16Path(out, path);
        // After its path an entry holds two bytes, a block with its own length and one more word.
        // None of it is reported, but each part must be passed exactly for the next path to be
        // found.
        out += "\x01\x02";
        U32(out, 5);
        out += "skip!";
        U32(out, 0xDEADBEEF);
        if (version == 4) {
            out += fields;
            U32(out, 2);  // marker, high half 0: the entry ends
        }
    }
    // Stands where the next entry's path length would be. It is the last word of the file, so a
    // test can drop it by cutting four bytes.
    U32(out, 0xFFE);
    return out;
}

}  // namespace

// Without the header line the reader answers NotThisFormat, even for an empty file. In an entry a
// line without "#" wins over the "#" lines around it; if there is none, the last "#" line that is
// no known directive is used, so "# note" followed by "#2.mp3" gives "#2.mp3", while a lone
// "#EXTVLCOPT" gives nothing. The bytes B8 E8 cannot start a UTF-8 character, so that list is read
// as GBK.
TEST(PlaylistReaders, ExtendedM3u) {
    const struct {
        const char* name;
        std::string bytes;
        PlaylistReadStatus status;
        Paths paths;
    } cases[] = {
        {"extended", "#EXTM3U\n#EXTINF:123,Artist - Title\nmusic\\a.mp3\n#EXTINF:5,B\n/abs/b.flac\n",
         PlaylistReadStatus::Read, {u"music\\a.mp3", u"/abs/b.flac"}},
        {"header without case, CRLF", "#extm3u\r\n#extinf:1,x\r\n  a.mp3  \r\n", PlaylistReadStatus::Read, {u"a.mp3"}},
        {"lines before the header", "loose.mp3\n#EXTM3U\n#EXTINF:1,x\nkept.mp3\n", PlaylistReadStatus::Read,
         {u"kept.mp3"}},
        // As players export them: options, groups and comments between an entry's EXTINF and its
        // path, entries without EXTINF, blank lines.
        {"VLC", "#EXTM3U\n#PLAYLIST:Mix\n#EXTINF:215,\xE5\x91\xA8 - \xE6\x99\xB4\n#EXTVLCOPT:start-time=12\n"
                "#EXTVLCOPT:stop-time=200\nfile:///m/%E6%99%B4.flac\n#EXTINF:-1,b\n../b.mp3\n",
         PlaylistReadStatus::Read, {u"file:///m/%E6%99%B4.flac", u"../b.mp3"}},
        {"foobar2000", "#EXTM3U\r\n#EXTINF:215,A - T\r\nMusic\\A\\t.flac\r\n#EXTINF:9,B\r\nu.ape\r\n",
         PlaylistReadStatus::Read, {u"Music\\A\\t.flac", u"u.ape"}},
        {"Winamp, an entry not yet scanned has no EXTINF",
         "#EXTM3U\r\n#EXTINF:215,A - T\r\nC:\\M\\a.mp3\r\nC:\\M\\new.mp3\r\n#EXTINF:3,B\r\nC:\\M\\b.mp3\r\n",
         PlaylistReadStatus::Read, {u"C:\\M\\a.mp3", u"C:\\M\\new.mp3", u"C:\\M\\b.mp3"}},
        {"Audacious", "#EXTM3U\n#EXTINF:215,T\nfile:///m/a.flac\nfile:///m/unscanned.flac\n", PlaylistReadStatus::Read,
         {u"file:///m/a.flac", u"file:///m/unscanned.flac"}},
        {"Clementine, Rhythmbox", "#EXTM3U\n#EXTINF:215,A - T\n/home/u/a.flac\n\n#EXTINF:1,B\n../b.ogg\n\n",
         PlaylistReadStatus::Read, {u"/home/u/a.flac", u"../b.ogg"}},
        {"group, album and comment lines", "#EXTM3U\n#EXTALB:Album\n#EXTINF:1,x\n#EXTGRP:Rock\n# rip 2003\n\na.mp3\n",
         PlaylistReadStatus::Read, {u"a.mp3"}},
        // A "#" line is a path only when its entry gets no other one.
        {"a file named with a hash", "#EXTM3U\n#EXTINF:1,x\n#1 Crush.mp3\n#EXTINF:1,y\n# note\n#2.mp3\n",
         PlaylistReadStatus::Read, {u"#1 Crush.mp3", u"#2.mp3"}},
        {"a bare header", "#EXTM3U\n#EXTINF:1,x\n#EXTVLCOPT:a=b\n", PlaylistReadStatus::Read, {}},
        {"not extended", "a.mp3\nb.mp3\n", PlaylistReadStatus::NotThisFormat, {}},
        {"empty", "", PlaylistReadStatus::NotThisFormat, {}},
        {"UTF-8 mark", "\xEF\xBB\xBF#EXTM3U\n#EXTINF:1,x\n\xE6\xAD\x8C.mp3\n", PlaylistReadStatus::Read, {u"歌.mp3"}},
        {"GBK", "#EXTM3U\n#EXTINF:1,x\n\xB8\xE8.mp3\n", PlaylistReadStatus::Read, {u"歌.mp3"}},
    };
    for (const auto& c : cases) {
        Paths paths;
        EXPECT_EQ(ReadBytes(&ReadM3uPaths, c.bytes, paths), c.status) << c.name;
        EXPECT_EQ(paths, c.paths) << c.name;
    }
}

TEST(PlaylistReaders, PlsAndAsx) {
    Paths paths;
    // Keys match in any case and the values are trimmed. "FILE3" has no "=" and "File4=" has no
    // value, so both are passed over, and the NumberOfEntries of 3 does not have to agree with the
    // two paths found.
    EXPECT_EQ(ReadBytes(&ReadPlsPaths,
                  "[playlist]\nNumberOfEntries=3\nFile1=C:\\a.mp3\nTitle1=A\nfile2= b=c.ogg \nFILE3\nFile4=\nVersion=2\n",
                  paths),
              PlaylistReadStatus::Read);
    EXPECT_EQ(paths, (Paths{u"C:\\a.mp3", u"b=c.ogg"})) << "the text after the first '='";
    // "Files" begins like a File key but carries no value, so nothing marks this text as a usable
    // PLS.
    EXPECT_EQ(ReadBytes(&ReadPlsPaths, "[playlist]\nTitle1=A\nFiles\n", paths), PlaylistReadStatus::NotThisFormat);

    // The unquoted href and the stray quotes are not well-formed XML, yet the good entries around
    // them are still found. A Ref counts outside an Entry too, in any case, and "&amp;" is
    // decoded.
    EXPECT_EQ(ReadBytes(&ReadAsxPaths,
                  "<ASX version=\"3.0\">\n  <Entry>\n    <Ref href=\"http://x/a.wma\" />\n  </Entry>\n"
                  "<REF HREF=\"b &amp; c.mp3\"/>\n<Ref href=nothing/>\n<Ref \"\"/>\n</ASX>\n",
                  paths),
              PlaylistReadStatus::Read);
    EXPECT_EQ(paths, (Paths{u"http://x/a.wma", u"b & c.mp3"}));
}

TEST(PlaylistReaders, FplPathsAndItsSizeCap) {
    Paths paths;
    std::string fpl = std::string("\x00\x01junk", 6) + "file://C:\\Music\\a.flac" + std::string(1, '\0') +
                      "xxFILE:///home/u/\xE6\xAD\x8C.mp3" + std::string(1, '\0') + "tail file://end";
    EXPECT_EQ(ReadBytes(&ReadFplPaths, fpl, paths), PlaylistReadStatus::Read);
    EXPECT_EQ(paths, (Paths{u"C:\\Music\\a.flac", u"/home/u/歌.mp3", u"end"}));

    // Exactly 8 MiB is refused unread; one byte less is read.
    std::string big(static_cast<std::size_t>(kMaxFplBytes), '\0');
    big.replace(0, 12, "file:///a.mp");
    EXPECT_EQ(ReadBytes(&ReadFplPaths, big, paths), PlaylistReadStatus::TooLarge);
    EXPECT_TRUE(paths.empty());
    // Now the size is kMaxFplBytes - 1, the largest that is accepted.
    big.pop_back();
    EXPECT_EQ(ReadBytes(&ReadFplPaths, big, paths), PlaylistReadStatus::Read);
    EXPECT_EQ(paths, (Paths{u"/a.mp"}));
}

TEST(PlaylistReaders, BxblVersions) {
    // Two entries are needed: the second path comes out right only if the reader has stepped over
    // the whole tail of the first.
    const Paths two = {u"D:\\音乐\\a.ape", u"b.flac"};
    Paths paths;
    EXPECT_EQ(ReadBytes(&ReadBxblPaths, Bxbl(3, two), paths), PlaylistReadStatus::Read);
    EXPECT_EQ(paths, two);

    // Version 4 with field words: a length to skip, a marker with data, zeros and large words.
    std::string fields;
    U32(fields, 6);
    fields += "abcdef";
    // Stored as 02 00 05 00. The low half is the marker, and the four-byte length begins at the
    // 05, so the two zero bytes added next complete it before the five bytes of data.
    U32(fields, 0x00050002);  // a marker whose length (5) starts in its upper half
    fields += std::string(2, '\0') + std::string(5, 'z');
    U32(fields, 0);
    // Too large to be a length of anything in this file. Taken as a skip it would run past the end
    // and lose the second entry.
    U32(fields, 0x7FFFFFFF);
    EXPECT_EQ(ReadBytes(&ReadBxblPaths, Bxbl(4, two, fields), paths), PlaylistReadStatus::Read);
    EXPECT_EQ(paths, two);
    EXPECT_EQ(ReadBytes(&ReadBxblPaths, Bxbl(4, two), paths), PlaylistReadStatus::Read);
    EXPECT_EQ(paths, two);

    EXPECT_EQ(ReadBytes(&ReadBxblPaths, Bxbl(5, two), paths), PlaylistReadStatus::NotThisFormat);
    // Only the fourth letter of the signature differs; the rest is a valid version 3 file.
    EXPECT_EQ(ReadBytes(&ReadBxblPaths, "BXBX" + Bxbl(3, two).substr(4), paths), PlaylistReadStatus::NotThisFormat);
    EXPECT_EQ(ReadBytes(&ReadBxblPaths, "BX", paths), PlaylistReadStatus::NotThisFormat);

    // Cut anywhere, a file gives the entries it holds whole and ends without hanging.
    const std::string whole = Bxbl(4, two, fields);
    // Eight bytes hold the signature and the version, the least that is recognised as this format.
    // From there on a cut is no error: the status stays Read and the entries found so far count.
    for (std::size_t cut = 8; cut < whole.size(); ++cut) {
        EXPECT_EQ(ReadBytes(&ReadBxblPaths, whole.substr(0, cut), paths), PlaylistReadStatus::Read) << cut;
        EXPECT_LE(paths.size(), 2u);
    }
    // A huge length ends the list; a huge skip is not a reason to allocate.
    std::string huge = Bxbl(3, {});
    // Drops the end word, so that a further entry can be written by hand in its place.
    huge.resize(huge.size() - 4);
    U32(huge, 4);
    huge += std::string("a\0b\0", 4);
    huge += "\x01\x02";
    // The block length of the entry points almost 4 GiB ahead and nothing follows. The path was
    // complete before it, so "ab" is kept and the list ends there.
    U32(huge, 0xFFFFFFF0u);
    EXPECT_EQ(ReadBytes(&ReadBxblPaths, huge, paths), PlaylistReadStatus::Read);
    EXPECT_EQ(paths, (Paths{u"ab"}));
}

TEST(PlaylistReaders, XmlFormats) {
    Paths paths;
    // Media elements are collected in document order over both seq elements, and one without src
    // is passed over.
    EXPECT_EQ(ReadWplPaths("<?wpl version=\"1.0\"?><smil><head/><body><seq>"
                           "<media src=\"..\\Music\\a.wma\"/><media/><media src=\"b &amp; c.mp3\"/></seq>"
                           "<seq><media src=\"d.mp3\"/></seq></body></smil>",
                           paths),
              PlaylistReadStatus::Read);
    EXPECT_EQ(paths, (Paths{u"..\\Music\\a.wma", u"b & c.mp3", u"d.mp3"}));
    paths.clear();
    EXPECT_EQ(ReadBxplPaths("<bxplaylist><items><item file=\"x.ape\"/><other file=\"no\"/></items></bxplaylist>", paths),
              PlaylistReadStatus::Read);
    EXPECT_EQ(paths, (Paths{u"x.ape"}));
    paths.clear();
    // Well-formed XML under a foreign root is still Read, with no paths. NotThisFormat is kept for
    // text that does not parse, such as the unclosed media element below.
    EXPECT_EQ(ReadBxplPaths("<smil><body><seq><media src=\"a\"/></seq></body></smil>", paths), PlaylistReadStatus::Read);
    EXPECT_TRUE(paths.empty()) << "another root gives nothing";
    EXPECT_EQ(ReadWplPaths("<smil><body><seq><media src=\"a\"></seq>", paths), PlaylistReadStatus::NotThisFormat);
    EXPECT_EQ(ReadWplPaths("", paths), PlaylistReadStatus::NotThisFormat);

    // The declared encoding is honoured.
    paths.clear();
    // The bytes B8 E8 are 歌 in GB18030 and invalid as UTF-8, so the right name shows that the
    // declaration was followed.
    EXPECT_EQ(ReadBxplPaths("<?xml version=\"1.0\" encoding=\"GB18030\"?>"
                            "<bxplaylist><items><item file=\"\xB8\xE8.mp3\"/></items></bxplaylist>",
                            paths),
              PlaylistReadStatus::Read);
    EXPECT_EQ(paths, (Paths{u"歌.mp3"}));
}

TEST(PlaylistReaders, XmlEntitiesAndOutsideFilesStayOut) {
    // An outside entity is neither loaded nor substituted; nested entities are not expanded.
    std::string laughs = "<!DOCTYPE smil [<!ENTITY a \"aaaaaaaaaa\">";
    std::string prev = "a";
    for (int i = 0; i < 9; ++i) {
        const std::string name = "e" + std::to_string(i);
        // Each entity names the one before it four times. Starting from ten letters, the ninth
        // would expand to 10 * 4^9 = 2621440 characters.
        laughs += "<!ENTITY " + name + " \"&" + prev + ";&" + prev + ";&" + prev + ";&" + prev + ";\">";
        prev = name;
    }
    laughs += "<!ENTITY out SYSTEM \"file:///etc/passwd\">]>"
              "<smil><body><seq><media src=\"x&out;y\"/><media src=\"&" + prev + ";z\"/></seq></body></smil>";
    Paths paths;
    // The status is left unchecked, since refusing the document is as good as reading it without
    // the entities. What matters is that no path is long or holds text from the outside file.
    ReadWplPaths(laughs, paths);
    for (const std::u16string& path : paths) {
        EXPECT_LT(path.size(), 100u);
        EXPECT_EQ(path.find(u"root:"), std::u16string::npos);
    }
    std::string external = "<!DOCTYPE smil SYSTEM \"http://127.0.0.1:1/x.dtd\"><smil><body><seq>"
                           "<media src=\"ok.mp3\"/></seq></body></smil>";
    paths.clear();
    // The DTD cannot be fetched, and the body must be read regardless.
    EXPECT_EQ(ReadWplPaths(external, paths), PlaylistReadStatus::Read);
    EXPECT_EQ(paths, (Paths{u"ok.mp3"}));
}

TEST(PlaylistReaders, AplTracksFromAttributes) {
    std::vector<LocalTrack> tracks;
    EXPECT_EQ(ReadAplTracks("<kelvaro_playlist>"
                            "<track path=\"a.ape\" package=\"\" album=\"专辑\" artist=\"Ar\" title=\"T\" time=\"1000\""
                            " time_begin=\"20\" time_end=\"1020\" lyrics_offset=\"-5\" track_index=\"3\""
                            " track_total=\"12\" flag=\"7\" lyrics=\"a.lrc\" picture=\"a.jpg\" artist_picture=\"b.jpg\"/>"
                            "<track title=\"no path\"/>"
                            "<track path=\"a.ape\" time=\"abc\" time_begin=\"12x\" track_index=\"70000\"/>"
                            "</kelvaro_playlist>",
                            tracks),
              PlaylistReadStatus::Read);
    ASSERT_EQ(tracks.size(), 2u) << "the track without path is ignored, both same paths kept";
    const LocalTrack& a = tracks[0];
    EXPECT_EQ(a.fileName, u"a.ape");
    EXPECT_EQ(a.tags.album, u"专辑");
    EXPECT_EQ(a.tags.artist, u"Ar");
    EXPECT_EQ(a.tags.title, u"T");
    EXPECT_EQ(a.tags.durationMs, 1000);
    EXPECT_EQ(a.beginMs, 20);
    EXPECT_EQ(a.endMs, 1020);
    EXPECT_EQ(a.lyricOffsetMs, -5);
    EXPECT_EQ(a.tags.trackNumber, 3);
    EXPECT_EQ(a.tags.trackTotal, 12);
    // The file says 7, and the bit of value 4 is removed, which leaves 3.
    EXPECT_EQ(a.tags.flags, 3u) << "the refresh-queue mark is not taken from a file";
    EXPECT_EQ(a.lyric, u"a.lrc");
    EXPECT_EQ(a.albumPicture, u"a.jpg");
    EXPECT_EQ(a.artistPicture, u"b.jpg");
    const LocalTrack& b = tracks[1];
    EXPECT_EQ(b.tags.durationMs, -1) << "not a number: the reset value stays";
    EXPECT_EQ(b.beginMs, -1);
    // A number out of range is dropped, not cut: 70000 kept to 16 bits would have shown up as
    // 4464. In the same way "12x" above is refused whole and not read as 12.
    EXPECT_EQ(b.tags.trackNumber, 0);
    EXPECT_EQ(ReadAplTracks("<kelvaro_playlist><track", tracks), PlaylistReadStatus::NotThisFormat);
}

TEST(PlaylistReaders, PathsAndExtensions) {
    // Text is trimmed, backslashes become slashes and dot segments are folded; an absolute path
    // ignores the folder. A URL is returned untouched, and blank text gives an empty path, not the
    // folder itself.
    const struct {
        const char16_t* text;
        const char16_t* folder;
        const char16_t* path;
    } cases[] = {
        {u"a.mp3", u"/pl/", u"/pl/a.mp3"},
        {u"  sub\\b.mp3 ", u"/pl/", u"/pl/sub/b.mp3"},
        {u"..\\up\\c.mp3", u"/pl/list/", u"/pl/up/c.mp3"},
        {u"/abs/./d.mp3", u"/pl/", u"/abs/d.mp3"},
        {u"http://host/x.mp3", u"/pl/", u"http://host/x.mp3"},
        {u"", u"/pl/", u""},
        {u"   ", u"/pl/", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(ResolvePlaylistPath(c.text, c.folder), c.path) << "case " << (&c - cases);
    // A path beyond the length limit gives an empty result, since a shortened one would name a
    // different file.
    EXPECT_EQ(ResolvePlaylistPath(std::u16string(5000, u'a'), u"/"), u"");

    for (const char16_t* yes : {u"a.APL", u"a.fpl", u"x/a.M3u", u"a.m3u8", u"a.pls", u"a.BXBL", u"a.bxpl", u"a.asx", u"a.wpl"}) {
        EXPECT_TRUE(IsPlaylistExtension(yes));
    }
    // ImportPlaylist reads .locallist and .txt files too, but they do not count as playlists here.
    // Only the last extension matters, and a bare "m3u" without a dot has none.
    for (const char16_t* no : {u"a.locallist", u"a.txt", u"m3u", u"a.m3u.flac", u""}) EXPECT_FALSE(IsPlaylistExtension(no));
}
