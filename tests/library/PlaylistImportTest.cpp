/*
 * Runs ImportPlaylist on playlist files written to a temporary folder and checks both what it
 * returns and what it hands on. Paths and folders go to a PlaylistPathSink, played here by a
 * recorder whose answers stand in for list indexes; tracks from .apl and .locallist files go
 * straight into the LocalList. The result of an import is the first answer that is not negative,
 * so a test can tell from the number which line was the first to be added. Expected paths are
 * built from the same temporary folder, because relative entries resolve against the folder of the
 * playlist.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/text/TextConvert.h"
#include "library/lists/LocalList.h"
#include "library/playlists/LocalListFile.h"
#include "library/playlists/PlaylistImport.h"
#include "library/playlists/PlaylistReaders.h"
#include "tests/library/FillingFixture.h"
#include "tests/support/TempDir.h"

namespace {

// Records what an import hands on; paths ending in ".mp3" or ".flac" count as added.
struct Recorder {
    std::vector<std::u16string> paths;
    std::vector<std::u16string> folders;

    // The callbacks capture this, so the recorder must stay alive and in place for as long as the
    // sink is used.
    PlaylistPathSink Sink() {
        PlaylistPathSink sink;
        sink.addPath = [this](std::u16string_view path) {
            paths.emplace_back(path);
            const bool audio = path.ends_with(u".mp3") || path.ends_with(u".flac");
            // The size is taken after the path is stored: a first path that is audio gives 100, a
            // second one 101. Starting at 100 keeps these answers apart from real indexes in the
            // small lists used here and from the 7 for folders.
            return audio ? static_cast<int>(paths.size()) + 99 : -1;
        };
        // Folders are accepted without looking at the disk, so which folders get this far is
        // decided by the import alone.
        sink.addFolder = [this](std::u16string_view folder) {
            folders.emplace_back(folder);
            return 7;
        };
        return sink;
    }
};

class PlaylistImportTest : public ::testing::Test {
protected:
    // Returns the full path in UTF-16, the form ImportPlaylist takes, so a test can write and
    // import in one expression. A second write under the same name replaces the content, which the
    // loops below rely on.
    std::u16string Write(const std::string& name, const std::string& bytes) const {
        return Utf8ToWide(dir.Write(name, bytes));
    }
    std::u16string In(const std::string& name) const { return Utf8ToWide(dir.File(name)); }

    // Members are destroyed in reverse order, so the folder declared first outlives the list that
    // may point into it.
    TempDir dir;
    LocalList list;
    Recorder recorder;
};

}  // namespace

// The first entry climbs out of "lists" and uses backslashes: "..\music\a.mp3" becomes
// "music/a.mp3" beside it. None of the three audio files exists, so resolving must work on the
// text alone.
TEST_F(PlaylistImportTest, RelativePathsResolveAgainstThePlaylistFolder) {
    std::filesystem::create_directories(dir.File("lists"));
    const std::u16string path =
        Write("lists/a.m3u8", "#EXTM3U\n#EXTINF:1,a\n..\\music\\a.mp3\n#EXTINF:1,b\nb.flac\n#EXTINF:1,c\n/abs/c.mp3\n");
    // The process's current folder plays no part.
    const auto cwd = std::filesystem::current_path();
    // From "/" a path resolved against the current folder would come out as "/b.flac" instead of
    // "lists/b.flac".
    std::filesystem::current_path("/");
    EXPECT_EQ(ImportPlaylist(list, path, recorder.Sink()), 100);
    // The current folder belongs to the whole process, so it is put back for later tests. The
    // check above is an EXPECT because an ASSERT would return before this line.
    std::filesystem::current_path(cwd);
    EXPECT_EQ(recorder.paths, (std::vector<std::u16string>{In("music/a.mp3"), In("lists/b.flac"), u"/abs/c.mp3"}));
}

// Library exporters write lists of thousands of Chinese names, in UTF-8 without a byte order mark
// or in the code page; each reads right whatever its size, and an ".m3u8" is UTF-8 even where one
// stray byte is not.
TEST_F(PlaylistImportTest, LargeListsAndM3u8KeepTheirNames) {
    std::string utf8;
    for (int i = 0; i < 10000; ++i) {
        const std::string n = std::to_string(i);
        utf8 += "#EXTINF:215,周杰伦 - 晴天 " + n + "\n/音乐/周杰伦/晴天 " + n + ".flac\n";
    }
    // An entry takes 63 bytes plus its number twice, so the text comes to 707780 bytes. In GBK the
    // twelve Chinese characters of an entry take two bytes each instead of three, which leaves
    // 587780, still above 512 KiB.
    ASSERT_GT(utf8.size(), 0x7FFFFu);
    const std::string header = "#EXTM3U\n";
    ASSERT_TRUE(WriteEncoded(dir.File("gbk.m3u"), header + utf8, "GBK"));
    const struct {
        std::u16string file;
        const char* name;
    } lists[] = {
        {Write("utf8.m3u", header + utf8), "utf-8 .m3u over 512 KiB"},
        {Write("utf8.m3u8", header + utf8), "utf-8 .m3u8 over 512 KiB"},
        {In("gbk.m3u"), "gbk .m3u over 512 KiB"},
        {Write("small.m3u", header + utf8.substr(0, utf8.find("晴天 5000") - 13)), "utf-8 .m3u under 512 KiB"},
    };
    for (const auto& l : lists) {
        Recorder rec;
        ImportPlaylist(list, l.file, rec.Sink());
        // An ASSERT, because index 4999 is read below.
        ASSERT_GE(rec.paths.size(), 5000u) << l.name;
        EXPECT_EQ(rec.paths.front(), u"/音乐/周杰伦/晴天 0.flac") << l.name;
        EXPECT_EQ(rec.paths[4999], u"/音乐/周杰伦/晴天 4999.flac") << l.name;
        // The full lists end with entry 9999. The short one must end with entry 4999, whichever
        // way its cut last line is treated inside the reader.
        EXPECT_EQ(rec.paths.back(), rec.paths.size() == 10000 ? u"/音乐/周杰伦/晴天 9999.flac" : rec.paths[4999]);
    }

    // Read as an extended list, and by the plain reader when it is none.
    const std::string stray = "/音乐/晴天.flac\n#EXTINF:1,y\n/m/Caf\xe9.flac\n";
    // The byte E9 followed by a dot is not valid UTF-8. Were the whole file taken for another
    // encoding because of it, the Chinese name in the first line would be garbled, so only that
    // first path is checked.
    for (const std::string& bytes : {"#EXTM3U\n" + stray, stray}) {
        Recorder rec;
        ImportPlaylist(list, Write("stray.m3u8", bytes), rec.Sink());
        ASSERT_FALSE(rec.paths.empty()) << bytes;
        EXPECT_EQ(rec.paths.front(), u"/音乐/晴天.flac") << bytes;
    }
}

TEST_F(PlaylistImportTest, FormatFallbacks) {
    const struct {
        const char* name;
        std::string bytes;
        // The first answer of the recorder that is not negative: 100 when the first path is audio,
        // 101 when a path that is not audio comes before it, -1 when nothing is audio.
        int result;
        std::vector<std::string> paths;  // inside the temporary folder
    } cases[] = {
        // Without "#EXTM3U" every line is a path.
        {"plain.m3u", "a.mp3\n# note\n\nb.mp3\n", 100, {"a.mp3", "# note", "b.mp3"}},
        // After "#EXTM3U" every line that is no "#" line is a path, with "#EXTINF:" or without.
        {"ext.m3u", "#EXTM3U\nbare.mp3\n#EXTINF:1,x\n#EXTVLCOPT:a=b\nkeep.mp3\n", 100, {"bare.mp3", "keep.mp3"}},
        // A PLS that names no audio: -1, and not read again as plain text.
        {"one.pls", "[playlist]\nFile1=notes.txt\n", -1, {"notes.txt"}},
        // A PLS without File lines is read as plain text.
        {"none.pls", "x.mp3\n", 100, {"x.mp3"}},
        // A bxbl of version 5 is read as plain text.
        {"five.bxbl", std::string("BXBL\x05\x00\x00\x00", 8) + "\nv5.mp3\n", 101, {"BXBL", "v5.mp3"}},
        {"list.txt", "  t.flac  \r\n", 100, {"t.flac"}},
        {"broken.wpl", "<smil><body>", -1, {"<smil><body>"}},
        {"empty.asx", "", -1, {}},
    };
    for (const auto& c : cases) {
        Recorder rec;
        EXPECT_EQ(ImportPlaylist(list, Write(c.name, c.bytes), rec.Sink()), c.result) << c.name;
        std::vector<std::u16string> expected;
        // Even text that is no sensible name, such as "# note", is resolved against the playlist's
        // folder before it reaches the sink.
        for (const std::string& p : c.paths) expected.push_back(In(p));
        EXPECT_EQ(rec.paths, expected) << c.name;
    }
}

// Other Linux players write file URIs; each playlist format that can hold one gives the local path
// it decodes to, and a URI that names no local file gives nothing.
TEST_F(PlaylistImportTest, FileUrisNameTheirLocalFiles) {
    // Escapes are decoded before dot segments are folded, and a decoded backslash stays part of a
    // name: "a%5Cb/../c.mp3" loses the whole folder "a\b" and gives "/music/c.mp3", not
    // "/music/a/c.mp3". An incomplete escape is kept as text, so "100%25%2" becomes "100%%2".
    // Bytes that are not UTF-8 become lone surrogates, FF as DCFF, so that the exact file name can
    // be recovered.
    const struct {
        const char* uri;
        const char16_t* path;  // nullptr: not added
    } uris[] = {
        {"file:///music/b%20c.flac", u"/music/b c.flac"},
        {"file://localhost/music/%E4%B8%AD%E6%96%87.mp3", u"/music/中文.mp3"},
        {"FILE://LocalHost/music/a.mp3", u"/music/a.mp3"},
        {"file:/music/short.mp3", u"/music/short.mp3"},
        {"file:///music/%e4%b8%ad/100%25%2.mp3", u"/music/中/100%%2.mp3"},
        {"file:///music/a%5Cb/../c.mp3", u"/music/c.mp3"},
        {"file:///music/back%5Cslash.mp3", u"/music/back\\slash.mp3"},
        {"file://otherhost/music/a.mp3", nullptr},
        {"file:///music/%FF%FE.mp3", u"/music/\xDCFF\xDCFE.mp3"},  // a name that is no UTF-8: by its bytes
        {"file:///music/a%00.mp3", nullptr},
        {"file://localhost", nullptr},
    };
    // The file is head, before, the URI, after and tail joined in that order, which puts a single
    // entry into the syntax of each format. The name doubles as the extension that selects the
    // reader.
    const struct {
        const char* name;
        std::string head, before, after, tail;
    } formats[] = {
        {"m3u", "#EXTM3U\n", "#EXTINF:1,t\n", "\n", ""},
        {"m3u8", "#EXTM3U\n", "#EXTINF:1,t\n", "\n", ""},
        {"pls", "[playlist]\n", "File1=", "\n", "NumberOfEntries=1\n"},
        {"asx", "<asx version=\"3.0\">\n<entry>\n", "  <Ref href=\"", "\"/>\n", "</entry>\n</asx>\n"},
        {"wpl", "<?wpl version=\"1.0\"?><smil><body><seq>", "<media src=\"", "\"/>", "</seq></body></smil>"},
        {"txt", "", "", "\n", ""},
        {"apl", "<kelvaro_playlist>", "<track path=\"", "\"/>", "</kelvaro_playlist>"},
    };
    for (const auto& f : formats) {
        for (const auto& u : uris) {
            SCOPED_TRACE(std::string(f.name) + " " + u.uri);
            Recorder rec;
            LocalList target;
            const std::u16string file = Write(std::string("uri.") + f.name, f.head + f.before + u.uri + f.after + f.tail);
            ImportPlaylist(target, file, rec.Sink());
            // An .apl entry lands in the target list and the other formats report to the sink.
            // Joining both lets one expectation serve all formats, and it also fails if an entry
            // arrives by both ways.
            std::vector<std::u16string> named = rec.paths;
            for (int i = 0; i < target.Size(); ++i) named.push_back(target.GetAt(i).fileName);
            EXPECT_EQ(named, u.path ? std::vector<std::u16string>{u.path} : std::vector<std::u16string>{});
        }
    }
}

TEST_F(PlaylistImportTest, SizeCapsAndUnreadableFiles) {
    // An FPL of 8 MiB or more gives -1 unread, and is not read as plain text either.
    for (const std::int64_t size : {kMaxFplBytes, kMaxFplBytes + (1 << 20)}) {
        // Line feeds as filling make the content a good plain text list whose first line is a file
        // URI. If the import fell back to plain text, the recorder would get "/a.mp3" and the
        // result would be 100.
        std::string fpl(static_cast<std::size_t>(size), '\n');
        fpl.replace(0, 13, "file:///a.mp3");
        Recorder rec;
        EXPECT_EQ(ImportPlaylist(list, Write("big.fpl", fpl), rec.Sink()), -1);
        EXPECT_TRUE(rec.paths.empty());
    }
    // A path that cannot be read as a file, because it is missing or is a folder, gives
    // kPlaylistNotRead whatever its extension. An empty path gives -1.
    EXPECT_EQ(ImportPlaylist(list, In("missing.m3u"), recorder.Sink()), kPlaylistNotRead);
    EXPECT_EQ(ImportPlaylist(list, In("missing.txt"), recorder.Sink()), kPlaylistNotRead);
    std::filesystem::create_directories(dir.File("folder.pls"));
    EXPECT_EQ(ImportPlaylist(list, In("folder.pls"), recorder.Sink()), kPlaylistNotRead);
    EXPECT_EQ(ImportPlaylist(list, u"", recorder.Sink()), -1);
    EXPECT_TRUE(recorder.paths.empty());
}

// A line naming a folder goes to addFolder. The playlist's own folder and one beside it are
// accepted, but "..", "../.." and "/" lie above the playlist and would pull in far more than the
// list names, so they reach neither callback.
TEST_F(PlaylistImportTest, PlainTextFoldersStayBelowThePlaylist) {
    std::filesystem::create_directories(dir.File("lists/sub"));
    std::filesystem::create_directories(dir.File("other"));
    const std::u16string path = Write("lists/dirs.txt", "sub\n.\n..\n/\n..\\other\n../..\nx.mp3\n");
    // The folder "sub" is the first thing accepted, so its 7 is the result and not the 100 of the
    // later "x.mp3".
    EXPECT_EQ(ImportPlaylist(list, path, recorder.Sink()), 7);
    EXPECT_EQ(recorder.folders, (std::vector<std::u16string>{In("lists/sub"), In("lists"), In("other")}));
    EXPECT_EQ(recorder.paths, (std::vector<std::u16string>{In("lists/x.mp3")}));
}

TEST_F(PlaylistImportTest, AplEntriesAreAppendedAsTheyStand) {
    const std::u16string path = Write(
        "a.apl",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><kelvaro_playlist>"
        "<track path=\"disc\\a.ape\" time_begin=\"0\" time_end=\"60000\" title=\"One\"/>"
        "<track title=\"nothing\"/>"
        "<track path=\"disc\\a.ape\" time_begin=\"0\" time_end=\"60000\" title=\"One\"/>"
        "<track path=\"inner/b.flac\" package=\"pack.zip\"/>"
        "</kelvaro_playlist>");
    // With one entry already present, the first appended track gets index 1, which shows that the
    // result is a position in the whole list and not in the file.
    list.Add(LocalTrack(), false);
    EXPECT_EQ(ImportPlaylist(list, path, recorder.Sink()), 1);
    ASSERT_EQ(list.Size(), 4) << "both entries with the same path are appended";
    EXPECT_EQ(list.GetAt(1).fileName, In("disc/a.ape"));
    EXPECT_EQ(list.GetAt(1).endMs, 60000);
    EXPECT_EQ(list.GetAt(2).fileName, In("disc/a.ape"));
    // For a track inside a package only the package is resolved against the playlist's folder. Its
    // fileName names a member of the archive and stays as written.
    EXPECT_EQ(list.GetAt(3).package, In("pack.zip"));
    EXPECT_EQ(list.GetAt(3).fileName, u"inner/b.flac");
    EXPECT_TRUE(recorder.paths.empty()) << "entries of .apl files do not go through the path sink";
    EXPECT_EQ(ImportPlaylist(list, Write("none.apl", "<kelvaro_playlist/>"), recorder.Sink()), -1);
}

TEST_F(PlaylistImportTest, LocalListFilesRoundTripWithExactBytes) {
    const std::u16string path = In("3.locallist");
    {
        LocalList out;
        out.SetPath(path);
        LocalTrack a;
        a.fileName = u"/music/专辑.ape";
        a.beginMs = 0;
        a.endMs = 200800;
        a.tags.title = u"One";
        a.tags.artist = u"Band";
        a.tags.album = u"Album";
        a.tags.durationMs = 200800;
        a.tags.trackNumber = 1;
        a.tags.trackTotal = 12;
        // Only the lyrics mark reaches the file, as "flag":1. The queued mark describes work
        // pending in this run and is left out when saving.
        a.tags.flags = TRACK_INFO_HAS_LYRICS | TRACK_INFO_DURATION_QUEUED;
        out.Add(a, false);
        // The times, the duration and the track numbers stay unset, which fixes the defaults in
        // the saved text: -1 for begin, end and duration, 0 for track_index and track_total.
        LocalTrack b;
        b.fileName = u"inner/b.flac";
        b.package = u"/x.zip";
        b.lyric = u"/l.lrc";
        b.albumPicture = u"/p.jpg";
        b.artistPicture = u"/q.jpg";
        out.Add(b, false);
        // Set after both tracks are added, since index 1 does not exist before.
        out.SetFocusIndex(1);
        ASSERT_TRUE(out.SaveIfModified());
    }
    // Compares the whole file, so key order, unescaped UTF-8 and the closing line feed are all
    // part of the format.
    EXPECT_EQ(ReadWholeFile(WideToUtf8(path)),
              "{\"focus\":1,\"tracks\":["
              "{\"album\":\"Album\",\"album_pic\":\"\",\"artist\":\"Band\",\"artist_pic\":\"\",\"begin\":0,"
              "\"duration\":200800,\"end\":200800,\"filename\":\"/music/专辑.ape\",\"flag\":1,"
              "\"lyric\":\"\",\"package\":\"\",\"title\":\"One\",\"track_index\":1,\"track_total\":12},"
              "{\"album\":\"\",\"album_pic\":\"/p.jpg\",\"artist\":\"\",\"artist_pic\":\"/q.jpg\",\"begin\":-1,"
              "\"duration\":-1,\"end\":-1,\"filename\":\"inner/b.flac\",\"flag\":0,\"lyric\":\"/l.lrc\","
              "\"package\":\"/x.zip\",\"title\":\"\",\"track_index\":0,\"track_total\":0}]}\n");

    // Importing a .locallist makes it the list's file and marks its focus.
    EXPECT_EQ(ImportPlaylist(list, path, recorder.Sink()), 0);
    EXPECT_EQ(list.GetPath(), path);
    ASSERT_EQ(list.Size(), 2);
    EXPECT_EQ(list.GetFocusIndex(), 1);
    EXPECT_EQ(list.GetAt(0).endMs, 200800);
    EXPECT_EQ(list.GetAt(0).tags.title, u"One");
    // Detaches the list from the file before the fixture is torn down.
    list.SetPath(u"");
}
