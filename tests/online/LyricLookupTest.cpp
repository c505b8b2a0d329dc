/*
 * Checks how a track's lyric is found and loaded, from real files, archive members and ID3 tags
 * written into a temporary folder. FindLyricFile only names the place. LoadLocalTrackLyric runs
 * the search, falls back to the tags and fills the process-wide gNowPlayingLyrics, which the tests
 * then read. Sources are tried in this order: the track's own lyric entry, files beside it, the
 * lyric folder by artist and title, then the embedded lyrics. The document's lock is held for
 * direct reads of it, and Lines takes that lock itself, so it is called before a test's own guard.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/io/MemoryFileRegistry.h"
#include "core/settings/DataFolders.h"
#include "core/text/TextConvert.h"
#include "library/tracks/LocalTrack.h"
#include "online/lyrics/EmbeddedLyrics.h"
#include "online/lyrics/LyricLookup.h"
#include "online/lyrics/NowPlayingLyrics.h"
#include "tests/online/ServiceFixture.h"
#include "tests/support/RarWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"
#include "tests/support/ZipWriter.h"

namespace {

// The document's lines as "time=text", in their order.
std::vector<std::string> Lines(const LyricDocument& doc) {
    ByteLockGuard guard(doc.lock);
    std::vector<std::string> out;
    for (const LyricLine& line : doc.lines) {
        // at() throws on a text index outside the table, so a broken document fails the test
        // instead of reading past the end.
        out.push_back(std::to_string(line.time) + "=" + WideToUtf8(doc.texts.at(line.textIndex)));
    }
    return out;
}

// Writes the low byte of each unit first, so U+6B4C becomes 4C 6B. No byte order mark is added;
// callers that need one put U+FEFF in front of the text.
std::string Utf16LeBytes(std::u16string_view text) {
    std::string out;
    for (char16_t unit : text) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}

// The casts keep the low eight bits of each shifted value, highest byte first: 258 becomes 00 00
// 01 02. An ID3v2.3 frame size is written this way, with all eight bits of each byte in use,
// unlike the tag size in the header.
std::string BigEndian32(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// An MP3 file holding only an ID3v2.3 tag with one USLT frame of UTF-16 text (with its mark),
// then a little silence the MPEG reader may look at.
std::string Mp3WithUtf16Lyrics(std::u16string_view lyrics) {
    // Encoding byte 1 (UTF-16 with a mark), the three-letter language, an empty description (mark
    // and two-byte terminator), then the marked lyrics. The first literal is split because "\x01c"
    // would read the c as another hex digit. The lyrics get no terminator, so they end where the
    // frame's size says.
    const std::string frameData = std::string(
                                      "\x01"
                                      "chi",
                                      4) +
                                  Utf16LeBytes(u"\ufeff") + std::string(2, '\0') + Utf16LeBytes(u"\ufeff") +
                                  Utf16LeBytes(lyrics);
    // The frame size counts the data only, not the ten bytes of identifier, size and flags. The
    // two zero bytes are the flags.
    const std::string frame =
        "USLT" + BigEndian32(static_cast<std::uint32_t>(frameData.size())) + std::string(2, '\0') + frameData;
    // The tag size covers the frame but neither the ten-byte header nor the silence after it. It
    // is stored with seven bits to a byte, the top bit clear: a size of 300 would be 0, 0, 2, 44.
    const std::uint32_t size = static_cast<std::uint32_t>(frame.size());
    // The length 6 is given because the literal holds zero bytes; without it the string would stop
    // after the version byte and the header would come out short.
    const std::string header =
        std::string("ID3\x03\x00\x00", 6) +
        std::string{static_cast<char>((size >> 21) & 0x7F), static_cast<char>((size >> 14) & 0x7F),
                    static_cast<char>((size >> 7) & 0x7F), static_cast<char>(size & 0x7F)};
    return header + frame + std::string(512, '\0');
}

// The later stamp stands first, so a load that does not sort its lines by time fails against
// kChineseLines. The title tag must not turn into a line.
const char16_t kChineseLyrics[] = u"[ti:\u6b4c]\n[00:02.50]\u7b2c\u4e8c\u884c\n[00:01.00]\u6b4c\u8bcd\n";
// The same two texts as UTF-8 bytes, with [00:02.50] read as 2500 milliseconds.
const std::vector<std::string> kChineseLines = {"1000=\xe6\xad\x8c\xe8\xaf\x8d",
                                                "2500=\xe7\xac\xac\xe4\xba\x8c\xe8\xa1\x8c"};

// A folder of the test's own with the data folder inside (its lyric folder: data/KELVARO/LYRIC/),
// and the now-playing lyrics emptied after each test.
class LyricLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataFolderPlaces places;
        places.appDataFolder = Utf8ToWide(dir_.path() + "data/");
        std::filesystem::create_directories(dir_.path() + "data");
        ASSERT_TRUE(SetupDataFolders(places));
    }
    // Both states outlive a test object, so they are cleared here. dir_ is a member and is
    // destroyed only after TearDown, so the data folders are let go while their directory still
    // exists.
    void TearDown() override {
        gNowPlayingLyrics.Reset();
        ClearDataFolders();
    }

    std::string LyricFolder() const { return dir_.path() + "data/KELVARO/LYRIC/"; }
    // Sets only the name: no audio file is created and no tags are read. A test that needs a flag,
    // a tag text or a lyric entry has to set it on the returned track.
    LocalTrack Track(const std::string& name) const {
        LocalTrack track;
        track.fileName = Utf8ToWide(dir_.File(name));
        return track;
    }
    // Where the lyric of the track was found, relative to the test's folder ("-" for nowhere).
    std::string Found(const LocalTrack& track, std::u16string* package = nullptr) const {
        std::u16string path, archive;
        const bool found = FindLyricFile(track, path, archive);
        // Copied before the check for a miss, so the caller sees what the lookup left there in
        // either case.
        if (package) *package = archive;
        if (!found) {
            // A miss must leave both outputs empty, so that no caller can take a half-filled path
            // for a result.
            EXPECT_TRUE(path.empty() && archive.empty());
            return "-";
        }
        const std::string text = WideToUtf8(path);
        // dir_.path() ends in a slash, so cutting it off leaves "m/a.lrc". The name of an archive
        // member does not start with the folder and is returned whole.
        return text.rfind(dir_.path(), 0) == 0 ? text.substr(dir_.path().size()) : text;
    }

    TempDir dir_;
};

// The name with the audio extension kept goes before the one with it replaced, and the track's own
// folder before its LRC sub-folder. On disk the result carries the file's real spelling. The mp3
// itself is never written, so the lookup must work from the name alone.
TEST_F(LyricLookupTest, BesideTheFileInTheOrderOfTheNamesWithoutCase) {
    struct Case {
        std::vector<std::string> files;
        const char* found;
    };
    const Case cases[] = {
        {{"m/a.mp3.LRC", "m/a.LRC"}, "m/a.mp3.LRC"},
        {{"m/a.lrc"}, "m/a.lrc"},
        {{"m/A.MP3.lrc", "m/a.LRC"}, "m/A.MP3.lrc"},  // the order of the names holds over case
        {{"m/a.Lrc", "m/LRC/a.mp3.LRC"}, "m/a.Lrc"},
        {{"m/LRC/a.mp3.LRC", "m/LRC/a.LRC"}, "m/LRC/a.mp3.LRC"},
        {{"m/lrc/a.lrc"}, "m/lrc/a.lrc"},  // the sub-folder in lower case
        {{"m/a.txt", "m/b.lrc", "m/LRC.lrc"}, "-"},
    };
    for (const Case& c : cases) {
        // A file left over from the case before could win over the ones under test.
        std::filesystem::remove_all(dir_.File("m"));
        for (const std::string& file : c.files) dir_.Write(file, "[00:01]x\n");
        EXPECT_EQ(Found(Track("m/a.mp3")), c.found) << c.found;
    }
}

// All the sources exist from the start, and the test takes away the winner step by step, so each
// result shows which source ranks next.
TEST_F(LyricLookupTest, TheEntrysLyricThenTheLyricFolder) {
    dir_.Write("m/a.lrc", "[00:01]beside\n");
    dir_.Write("chosen.lrc", "[00:01]chosen\n");
    dir_.Write("data/KELVARO/LYRIC/Bare.LRC", "[00:01]bare\n");
    dir_.Write("data/KELVARO/LYRIC/Artist - Title.LRC", "[00:01]named\n");

    LocalTrack track = Track("m/a.mp3");
    track.tags.artist = u"Artist";
    track.tags.title = u"Title";
    // The entry differs from the file in case only, and the result must be the name as it is on
    // disk.
    track.lyric = Utf8ToWide(dir_.File("CHOSEN.lrc"));
    EXPECT_EQ(Found(track), "chosen.lrc");
    // A bare name that is not in the current folder is the lyric folder's.
    track.lyric = u"bare.lrc";
    EXPECT_EQ(Found(track), "data/KELVARO/LYRIC/Bare.LRC");
    // A lyric path that leads nowhere falls through to the files beside the track.
    track.lyric = u"gone.lrc";
    EXPECT_EQ(Found(track), "m/a.lrc");
    // Artist and title already matched a file in the lyric folder, but it ranks below the one
    // beside the track and shows up only once that is gone.
    std::filesystem::remove(dir_.File("m/a.lrc"));
    EXPECT_EQ(Found(track), "data/KELVARO/LYRIC/Artist - Title.LRC");
}

// The file name is built as "artist - title" after characters such as / and ? are dropped, so
// AC/DC and T? give "ACDC - T". An empty artist still leaves a usable name, while an empty or
// blank title stops the search in this folder.
TEST_F(LyricLookupTest, TheLyricFolderTakesTheCleanedArtistAndTitle) {
    struct Case {
        const char16_t* artist;
        const char16_t* title;
        const char* file;  // in the lyric folder
        // In the false cases the file does exist, under a name that a different cleaning rule
        // would produce, so a miss proves that this name is not tried.
        bool found;
    };
    const Case cases[] = {
        {u"AC/DC", u"T?", "ACDC - T.LRC", true},
        {u"AC/DC", u"T?", "acdc - t.lrc", true},  // without case
        {u"AC/DC", u"T?", "AC DC - T.LRC", false},
        {u"..Dots", u"End", "Dots - End.LRC", true},  // leading dots become blanks, then trimmed
        {u"\u5468\u6770\u4f26", u"\u7a3b\u9999",
         "\xe5\x91\xa8\xe6\x9d\xb0\xe4\xbc\xa6 - \xe7\xa8\xbb\xe9\xa6\x99.lrc", true},
        {u"", u"Untagged", "- Untagged.LRC", true},  // no artist: the name says so
        {u"", u"", "- .LRC", false},                 // no title: no name says whose it is
        {u"Artist", u" ", "Artist -.LRC", false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(LyricFolder());
        dir_.Write("data/KELVARO/LYRIC/" + std::string(c.file), "[00:01]x\n");
        LocalTrack track = Track("m/a.mp3");
        track.tags.artist = c.artist;
        track.tags.title = c.title;
        EXPECT_EQ(Found(track), c.found ? "data/KELVARO/LYRIC/" + std::string(c.file) : "-") << c.file;
    }
}

TEST_F(LyricLookupTest, AMemberOfTheTracksArchiveWithTheArchiveAsPackage) {
    const std::string zip = dir_.Write("album.zip", MakeZip({{"d/s.mp3", std::string(64, '\0')},
                                                             {"d/s.LRC", "[00:02]two\n[00:01]one\n"},
                                                             {"e/t.mp3", std::string(64, '\0')},
                                                             {"e/lrc/T.lrc", "[00:03]three\n"}}));
    // The rar members are stored with backslashes and the second with a capital S, yet the track's
    // name with forward slashes must find both.
    const std::string rar =
        dir_.Write("album.rar",
                   MakeRar4({{"d\\s.mp3", std::string(64, '\0')}, {"d\\S.lrc", "[00:02]two\n[00:01]one\n"}}));
    // A decoy with one line. If it were read in place of the member, the two-line comparison below
    // would fail.
    dir_.Write("d/s.LRC", "[00:01]on disk, not in the archive\n");
    for (const std::string& archive : {zip, rar}) {
        LocalTrack track;
        track.package = Utf8ToWide(archive);
        track.fileName = u"d/s.mp3";
        std::u16string package;
        // Inside an archive the result is the name that was tried, not the member's own spelling:
        // the rar holds d\S.lrc and the answer is still d/s.LRC.
        EXPECT_EQ(Found(track, &package), "d/s.LRC") << archive;
        EXPECT_EQ(package, track.package);
        ASSERT_TRUE(LoadLocalTrackLyric(track)) << archive;
        EXPECT_EQ(Lines(gNowPlayingLyrics), (std::vector<std::string>{"1000=one", "2000=two"}));
        // The guard lives until the end of this pass, so the lock is free again before the next
        // archive is loaded.
        ByteLockGuard guard(gNowPlayingLyrics.lock);
        EXPECT_EQ(gNowPlayingLyrics.package, track.package);
    }
    LocalTrack track;
    track.package = Utf8ToWide(zip);
    track.fileName = u"e/t.mp3";
    // The member is e/lrc/T.lrc. Both the sub-folder and the name match without case, and again
    // the tried spelling is returned.
    EXPECT_EQ(Found(track), "e/LRC/t.LRC");
    ASSERT_TRUE(LoadLocalTrackLyric(track));
    EXPECT_EQ(Lines(gNowPlayingLyrics), std::vector<std::string>{"3000=three"});
}

// Names as a Linux tool writes them (UTF-8, no UTF-8 flag); the names tried and not there leave
// nothing in the log.
TEST_F(LyricLookupTest, AChineseMemberOfALinuxArchiveFindsItsLyricAndMissesQuietly) {
    const std::string zip = dir_.Write("linux.zip", MakeZip({{"无标签曲目.wav", std::string(64, '\0')},
                                                             {"无标签曲目.lrc", "[00:01]一\n"},
                                                             {"别的.wav", std::string(64, '\0')}}));
    LocalTrack track;
    track.package = Utf8ToWide(zip);
    track.fileName = u"无标签曲目.wav";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Found(track), "无标签曲目.LRC");
    track.fileName = u"别的.wav";
    EXPECT_EQ(Found(track), "-");
    // This also ends the capture. It covers one hit and one complete miss, so every name tried for
    // the second track must have failed silently.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(LyricLookupTest, EmbeddedUtf16LyricsReadLikeAUtf16File) {
    // Without a last line break, so the text ends where the tag's units end.
    std::u16string units = kChineseLyrics;
    units.pop_back();
    LyricDocument file;
    // The file on disk starts with a byte order mark; the tag text passed further down does not.
    // Its result is checked first because it then serves as the reference for the embedded load.
    ASSERT_TRUE(file.LoadFile(Utf8ToWide(dir_.Write("bom.lrc", Utf16LeBytes(u"\ufeff" + units))), nullptr));
    ASSERT_EQ(Lines(file), kChineseLines);

    LyricDocument wide;
    // Length is counted in 16-bit units, not bytes.
    ASSERT_TRUE(LoadEmbeddedLyricWide(wide, units.data(), units.size()));
    EXPECT_EQ(Lines(wide), kChineseLines);
    EXPECT_EQ(wide.ti, file.ti);
    EXPECT_EQ(wide.texts, file.texts);  // no stray terminator in the last text

    // A USLT frame of UTF-16 text in an MP3's ID3v2 tag, through the track's tags.
    LocalTrack track = Track("tagged.mp3");
    dir_.Write("tagged.mp3", Mp3WithUtf16Lyrics(kChineseLyrics));
    // Set by hand because Track() reads no tags. The load has to open the mp3 itself to get at the
    // frame.
    track.tags.SetFlag(TRACK_INFO_HAS_LYRICS);
    track.tags.durationMs = 180000;
    track.lyricOffsetMs = -300;
    ASSERT_TRUE(LoadLocalTrackLyric(track));
    EXPECT_EQ(Lines(gNowPlayingLyrics), kChineseLines);
    ByteLockGuard guard(gNowPlayingLyrics.lock);
    // Duration and offset come from the track, not from the lyric text, and must reach the
    // document along with the lines.
    EXPECT_EQ(gNowPlayingLyrics.trackDuration, 180000);
    EXPECT_EQ(gNowPlayingLyrics.trackLyricOffset, -300);
}

// An embedded text is loaded under a made-up .lrc path. Two loads of the same text must not share
// a path, and once a load returns, the path must no longer be registered as a memory file although
// sourcePath still holds it.
TEST_F(LyricLookupTest, EachEmbeddedLoadHasAnLrcNameOfItsOwnAndLeavesNothingRegistered) {
    const std::string text = "[00:01]x\n";
    LyricDocument first, second;
    ASSERT_TRUE(LoadEmbeddedLyricBytes(first, text.data(), text.size()));
    ASSERT_TRUE(LoadEmbeddedLyricBytes(second, text.data(), text.size()));
    EXPECT_EQ(Lines(first), std::vector<std::string>{"1000=x"});
    EXPECT_NE(first.sourcePath, second.sourcePath);
    for (const LyricDocument* doc : {&first, &second}) {
        EXPECT_TRUE(doc->sourcePath.ends_with(u".lrc"));
        EXPECT_FALSE(IsMemoryFile(doc->sourcePath));
    }
    LyricDocument empty;
    // Success here does not mean there are lines: no bytes at all count as a good load of an empty
    // document. LoadLocalTrackLyric differs and returns false when there is nothing to show.
    EXPECT_TRUE(LoadEmbeddedLyricBytes(empty, nullptr, 0));
    EXPECT_TRUE(empty.lines.empty());
}

// The tags hold usable lyrics throughout, so any line of theirs in the result would show that the
// file had been passed over.
TEST_F(LyricLookupTest, AFileBesideTheTrackWinsOverItsTags) {
    dir_.Write("tagged.mp3", Mp3WithUtf16Lyrics(kChineseLyrics));
    dir_.Write("tagged.LRC", "[00:05]from the file\n");
    LocalTrack track = Track("tagged.mp3");
    track.tags.SetFlag(TRACK_INFO_HAS_LYRICS);
    ASSERT_TRUE(LoadLocalTrackLyric(track));
    EXPECT_EQ(Lines(gNowPlayingLyrics), std::vector<std::string>{"5000=from the file"});

    // A file without a time stamp is still the track's lyric (its tags are not read), but with no
    // line to show the caller is told to fetch one.
    dir_.Write("tagged.LRC", "[ti:words only]\njust words\n");
    EXPECT_FALSE(LoadLocalTrackLyric(track));
    EXPECT_TRUE(Lines(gNowPlayingLyrics).empty());
    ByteLockGuard guard(gNowPlayingLyrics.lock);
    // The path proves that the file was taken even though the load returned false.
    EXPECT_EQ(WideToUtf8(gNowPlayingLyrics.sourcePath), dir_.File("tagged.LRC"));
}

TEST_F(LyricLookupTest, AnUnreadableOrForeignFileFallsToTheTagsAndNothingEmptiesTheLyrics) {
    dir_.Write("tagged.mp3", Mp3WithUtf16Lyrics(kChineseLyrics));
    dir_.Write("words.txt", "[00:01]not an lrc file\n");
    LocalTrack track = Track("tagged.mp3");
    // The entry points to an existing file with valid LRC text, but its extension is not .lrc, so
    // the load goes on to the tags.
    track.lyric = Utf8ToWide(dir_.File("words.txt"));
    track.tags.SetFlag(TRACK_INFO_HAS_LYRICS);
    ASSERT_TRUE(LoadLocalTrackLyric(track));
    EXPECT_EQ(Lines(gNowPlayingLyrics), kChineseLines);

    // Nothing beside it and no lyrics in its tags: empty, without the last track's file or title.
    dir_.Write("plain.mp3", std::string(512, '\0'));
    dir_.Write("before.lrc", "[ti:before]\n[00:01]before\n");
    LocalTrack before = Track("plain.mp3");
    before.lyric = Utf8ToWide(dir_.File("before.lrc"));
    // Fills the lines, path and title first, so the checks after the next load can tell emptied
    // fields from fields that were never set.
    ASSERT_TRUE(LoadLocalTrackLyric(before));
    EXPECT_FALSE(LoadLocalTrackLyric(Track("plain.mp3")));
    ByteLockGuard guard(gNowPlayingLyrics.lock);
    EXPECT_TRUE(gNowPlayingLyrics.lines.empty());
    EXPECT_TRUE(gNowPlayingLyrics.sourcePath.empty());
    EXPECT_TRUE(gNowPlayingLyrics.ti.empty());
}

// The same two lines once in GBK and once in UTF-8, neither with a byte order mark. The encoding
// must be told from the bytes, and both must give kChineseLines.
TEST_F(LyricLookupTest, ChineseFilesWithoutAMarkReadThroughTheLookup) {
    dir_.Write("m/gb.lrc", std::string("[00:01.00]\xb8\xe8\xb4\xca\n[00:02.50]\xb5\xda\xb6\xfe\xd0\xd0\n"));
    dir_.Write("m/u8.LRC",
               "[00:01.00]\xe6\xad\x8c\xe8\xaf\x8d\n[00:02.50]\xe7\xac\xac\xe4\xba\x8c\xe8\xa1\x8c\n");
    for (const char* name : {"m/gb.mp3", "m/u8.mp3"}) {
        ASSERT_TRUE(LoadLocalTrackLyric(Track(name))) << name;
        EXPECT_EQ(Lines(gNowPlayingLyrics), kChineseLines) << name;
    }
}

TEST_F(LyricLookupTest, TheProbeShowsTheEntryAndWhereItsLyricsWereFound) {
    // The probe takes its data folder from XDG_DATA_HOME rather than from the fixture's setup,
    // which is why lyric_folder lies under xdg/ and not under data/.
    ScopedEnvVar data("XDG_DATA_HOME", dir_.path() + "xdg");
    const std::string song = dir_.Write("m/Song.mp3", Mp3WithUtf16Lyrics(kChineseLyrics));
    Json::Value out = RunProbeJson(dir_, {"lyric-lookup", song});
    EXPECT_EQ(out["track"]["filename"].asString(), song);
    EXPECT_TRUE(out["track"]["tags_have_lyrics"].asBool());
    EXPECT_EQ(out["track"]["title"].asString(), "Song");  // no title tag: the file's title
    EXPECT_EQ(out["found"].asString(), "tags");
    EXPECT_EQ(out["lyric_folder"].asString(), dir_.path() + "xdg/KELVARO/LYRIC/");
    // An ASSERT, since the checks below index into the array.
    ASSERT_EQ(out["lines"].size(), 2u);
    EXPECT_EQ(out["lines"][0]["time"].asInt(), 1000);
    EXPECT_EQ(out["lines"][1]["text"].asString(), "\xe7\xac\xac\xe4\xba\x8c\xe8\xa1\x8c");

    // Same song, now with a file beside it in other case: the source changes from "tags" to
    // "file", and the path is the spelling on disk.
    const std::string lrc = dir_.Write("m/SONG.lrc", "[00:04]beside\n");
    out = RunProbeJson(dir_, {"lyric-lookup", song});
    EXPECT_EQ(out["found"].asString(), "file");
    EXPECT_EQ(out["path"].asString(), lrc);
    EXPECT_EQ(out["lines"][0]["text"].asString(), "beside");

    const std::string zip =
        dir_.Write("a.zip", MakeZip({{"x.mp3", std::string(64, '\0')}, {"X.LRC", "[00:01]z\n"}}));
    out = RunProbeJson(dir_, {"lyric-lookup", "x.mp3", "--package", zip});
    EXPECT_EQ(out["found"].asString(), "file");
    // The member is X.LRC; as with the other archives, the tried name is reported.
    EXPECT_EQ(out["path"].asString(), "x.LRC");
    EXPECT_EQ(out["found_package"].asString(), zip);

    out = RunProbeJson(dir_, {"lyric-lookup", dir_.Write("m/none.wav", std::string(64, '\0'))});
    EXPECT_EQ(out["found"].asString(), "none");
    EXPECT_FALSE(out["has_lines"].asBool());
    RunProbeJson(dir_, {"lyric-lookup", dir_.File("m/missing.mp3")}, 1);
}

}  // namespace
