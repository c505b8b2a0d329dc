/*
 * Turns cue sheets into list entries and checks the file each track gets, its range in
 * milliseconds and its tags. Most tests write one-byte files into a temporary folder, add a sheet
 * that names them and read the list back, while the look-up tests call the resolvers directly.
 * Whether a path is audio and how long it lasts come from two fakes installed through the
 * process-wide media link, so no real audio is decoded. The link has to be set before a sheet is
 * added and is reset afterwards, because later tests in the same process share it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/io/MemoryFileRegistry.h"
#include "core/text/TextConvert.h"
#include "core/util/PathParts.h"
#include "library/cue/CueEntries.h"
#include "library/cue/CueFiles.h"
#include "library/cue/CueMediaLink.h"
#include "library/lists/LocalList.h"
#include "tests/support/TempDir.h"

namespace {

// The extensions are given without a dot, and the comparison must ignore case: tests below expect
// "Song.MP3" and "cd1.APE" to count as audio.
bool IsAudio(std::u16string_view path) {
    for (const char16_t* ext : {u"wav", u"flac", u"ape", u"mp3"}) {
        if (HasExtension(path, ext)) return true;
    }
    return false;
}

// Durations the fake player reports, by file name (ms); a file not listed does not open.
std::map<std::u16string, std::int64_t>& Durations() {
    static std::map<std::u16string, std::int64_t> durations;
    return durations;
}

// Looks only at the name part of the path, so the temporary folder's location does not matter, and
// the second argument is ignored. Returning false stands for a file that does not open, and ms is
// then left untouched.
bool FakeProbe(std::u16string_view file, std::u16string_view, std::int64_t& ms) {
    const auto it = Durations().find(GetFileNamePart(file));
    if (it == Durations().end()) return false;
    ms = it->second;
    return true;
}

class CueEntriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        CueMediaLink link;
        link.isAudioPath = &IsAudio;
        link.probeDurationMs = &FakeProbe;
        SetCueMediaLink(link);
        // The map is static and outlives each test, so it is assigned afresh here; otherwise a
        // test that replaces it would change the lengths seen by the next one.
        Durations() = {{u"album.flac", 600000}, {u"disc2.flac", 300000}, {u"image.ape", 500000}};
    }
    void TearDown() override { SetCueMediaLink(CueMediaLink()); }

    std::u16string Path(const std::string& name) const { return Utf8ToWide(dir.File(name)); }
    // The content is a single byte because only the file's existence counts; lengths come from
    // FakeProbe.
    void Touch(const std::string& name) const { dir.Write(name, "x"); }

    TempDir dir;
    LocalList list;
};

struct Expected {
    const char16_t* file;  // name inside the temporary folder
    std::int32_t begin, end, duration;
    const char16_t* title;
    const char16_t* artist;
    const char16_t* album;
    std::uint16_t number, total;
};

// Compares the whole list in order. The ASSERT leaves only this helper, not the calling test, and
// keeps GetAt from being asked for entries that are not there.
void ExpectEntries(const LocalList& list, const TempDir& dir, std::initializer_list<Expected> expected) {
    ASSERT_EQ(list.Size(), static_cast<int>(expected.size()));
    int i = 0;
    for (const Expected& e : expected) {
        const LocalTrack t = list.GetAt(i);
        // The folder and the name are joined without a separator, so dir.path() has to end in one.
        EXPECT_EQ(t.fileName, Utf8ToWide(dir.path()) + e.file) << i;
        EXPECT_TRUE(t.package.empty()) << i;
        EXPECT_EQ(t.beginMs, e.begin) << i;
        EXPECT_EQ(t.endMs, e.end) << i;
        EXPECT_EQ(t.tags.durationMs, e.duration) << i;
        EXPECT_EQ(t.tags.title, e.title) << i;
        EXPECT_EQ(t.tags.artist, e.artist) << i;
        EXPECT_EQ(t.tags.album, e.album) << i;
        EXPECT_EQ(t.tags.trackNumber, e.number) << i;
        EXPECT_EQ(t.tags.trackTotal, e.total) << i;
        ++i;
    }
}

// The numbers jump from 3 to 12 so that a total taken from the highest number (12) differs from
// the count of tracks (4). Track 3 has no title, to exercise the generated one. Track 2 starts at
// 03:20:60, which is 200 s plus 60/75 s, or 200800 ms.
const char kTwoFiles[] =
    "PERFORMER \"Band\"\nTITLE \"Album\"\n"
    "FILE \"album.wav\" WAVE\n"
    "TRACK 01 AUDIO\nTITLE \"One\"\nINDEX 01 00:00:00\n"
    "TRACK 02 AUDIO\nTITLE \"Two\"\nPERFORMER \"Guest\"\nINDEX 01 03:20:60\n"
    "FILE \"disc2.wav\" WAVE\n"
    "TRACK 03 AUDIO\nINDEX 01 00:00:00\n"
    "TRACK 12 AUDIO\nTITLE \"Last\"\nINDEX 01 01:00:00\n";

}  // namespace

// Neither WAV exists, so each FILE name is matched by its title to audio with another extension.
// Track 1 ends where track 2 starts; track 2 is the last of album.flac and gets 600000 - 200800 =
// 399200 ms.
TEST_F(CueEntriesTest, SheetNamingMissingWavAddsTheFlacRangesOnce) {
    Touch("album.flac");
    Touch("disc2.flac");
    Touch("disc2.txt");  // same title, not audio
    const std::string sheet = dir.Write("album.cue", kTwoFiles);

    EXPECT_EQ(AddCueSheet(list, u"", u"", Utf8ToWide(sheet)), 0);
    ExpectEntries(list, dir, {
        {u"album.flac", 0, 200800, 200800, u"One", u"Band", u"Album", 1, 12},
        // The last track of each file runs to the file's end, probed.
        {u"album.flac", 200800, 600000, 399200, u"Two", u"Guest", u"Album", 2, 12},
        {u"disc2.flac", 0, 60000, 60000, u"Track 03/12", u"Band", u"Album", 3, 12},
        {u"disc2.flac", 60000, 300000, 240000, u"Last", u"Band", u"Album", 12, 12},
    });

    // Re-adding the sheet finds every track: nothing is added, the first index comes back.
    EXPECT_EQ(AddCueSheet(list, u"", u"", Utf8ToWide(sheet)), 0);
    EXPECT_EQ(list.Size(), 4);
}

// Only album.wav exists, and it is not in Durations. Tracks 1 and 2 are still added, since a file
// must be found but need not open; track 2, whose end only the probe could supply, keeps -1 and a
// duration of 0.
TEST_F(CueEntriesTest, UnresolvedTracksAreSkipped) {
    Touch("album.wav");  // exists, named exactly
    const std::string sheet = dir.Write("a.cue", kTwoFiles);
    EXPECT_EQ(AddCueSheet(list, u"", u"", Utf8ToWide(sheet)), 0);
    ASSERT_EQ(list.Size(), 2) << "the disc2 tracks have no file";
    EXPECT_EQ(list.GetAt(1).endMs, -1) << "a file that does not open keeps its open end";
    EXPECT_EQ(list.GetAt(1).tags.durationMs, 0);

    // A sheet that cannot be read and an empty sheet path both give -1, which cannot be confused
    // with an index.
    EXPECT_EQ(AddCueSheet(list, u"", u"", Utf8ToWide(dir.File("missing.cue"))), -1);
    EXPECT_EQ(AddCueSheet(list, u"", u"", u""), -1);
}

// Passing the audio file the sheet accompanies does not force every track onto it: with two FILE
// lines, the third entry still plays disc2.flac.
TEST_F(CueEntriesTest, CompanionSheetWithSeveralFilesCutsEachFile) {
    Touch("album.flac");
    Touch("disc2.flac");
    const std::string sheet = dir.Write("album.cue", kTwoFiles);
    EXPECT_EQ(AddCueSheet(list, u"", Path("album.flac"), Utf8ToWide(sheet)), 0);
    ASSERT_EQ(list.Size(), 4);
    EXPECT_EQ(GetFileNamePart(list.GetAt(2).fileName), u"disc2.flac");
}

// EAC's split files with each gap appended to the previous file: every track plays its own file.
TEST_F(CueEntriesTest, SheetWithGapsAppendedToThePreviousFileAddsEveryTrack) {
    // The lengths equal the gap positions in the sheet: 04:10:50 is 250666 ms and 03:30:00 is
    // 210000 ms. Each track is the only one with its INDEX 01 in its file, so each range runs from
    // 0 to that file's probed length.
    Durations() = {{u"01 - Song 1.wav", 250666}, {u"02 - Song 2.wav", 210000}, {u"03 - Song 3.wav", 180000}};
    for (const char* name : {"01 - Song 1.wav", "02 - Song 2.wav", "03 - Song 3.wav"}) Touch(name);
    const std::string sheet = dir.Write(
        "Album.cue",
        "PERFORMER \"Artist\"\nTITLE \"Album\"\nFILE \"01 - Song 1.wav\" WAVE\n  TRACK 01 AUDIO\n"
        "    TITLE \"Song 1\"\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    TITLE \"Song 2\"\n"
        "    INDEX 00 04:10:50\nFILE \"02 - Song 2.wav\" WAVE\n    INDEX 01 00:00:00\n  TRACK 03 AUDIO\n"
        "    TITLE \"Song 3\"\n    INDEX 00 03:30:00\nFILE \"03 - Song 3.wav\" WAVE\n    INDEX 01 00:00:00\n");
    EXPECT_EQ(AddCueSheet(list, u"", u"", Utf8ToWide(sheet)), 0);
    ExpectEntries(list, dir, {
        {u"01 - Song 1.wav", 0, 250666, 250666, u"Song 1", u"Artist", u"Album", 1, 3},
        {u"02 - Song 2.wav", 0, 210000, 210000, u"Song 2", u"Artist", u"Album", 2, 3},
        {u"03 - Song 3.wav", 0, 180000, 180000, u"Song 3", u"Artist", u"Album", 3, 3},
    });
}

TEST_F(CueEntriesTest, EmbeddedSheetBelongsToItsFile) {
    Touch("image.ape");
    // The FILE line names something else: a sheet in the tags is for the file that holds it.
    static const std::string sheet =
        "TITLE \"Embedded\"\nFILE \"CDImage.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
        "TRACK 02 AUDIO\nTITLE \"B\"\nINDEX 01 01:00:00\n";
    // The sheet text is static, so the registered bytes stay valid until the name is unregistered.
    ASSERT_TRUE(RegisterMemoryFile(u"cue-entries-embedded", sheet.data(), static_cast<std::int64_t>(sheet.size())));
    EXPECT_EQ(AddCueSheet(list, u"", Path("image.ape"), u"cue-entries-embedded"), 0);
    // The name is released before the entries are checked, which also keeps it free for other
    // tests in the process.
    UnregisterMemoryFile(u"cue-entries-embedded");
    ExpectEntries(list, dir, {
        {u"image.ape", 0, 60000, 60000, u"Track 01/02", u"", u"Embedded", 1, 2},
        {u"image.ape", 60000, 500000, 440000, u"B", u"", u"Embedded", 2, 2},
    });
}

// Works on a track built by hand. The file "image.ape" is never created, so adding an entry relies
// on the probe alone and not on the disk. A known end of 5000 is kept, not stretched to the probed
// 500000, and the duration is 5000 - 1000.
TEST_F(CueEntriesTest, UntitledTrackWithoutAlbumTakesTheFileTitle) {
    CueTrack track;
    track.number = 3;
    track.total = 12;
    track.startMs = 1000;
    track.endMs = 5000;
    EXPECT_EQ(AddCueTrackEntry(list, Path("image.ape"), u"", u"", track), 0);
    const LocalTrack entry = list.GetAt(0);
    EXPECT_EQ(entry.tags.title, u"Track 03/12");
    EXPECT_EQ(entry.tags.album, u"image");
    EXPECT_EQ(entry.tags.durationMs, 4000);
    // An empty file name is refused without touching the list, which is why the next entry gets
    // index 1.
    EXPECT_EQ(AddCueTrackEntry(list, u"", u"", u"", track), -1);
    // A start past the probed end keeps the file's length as the duration.
    track.startMs = 900000;
    track.endMs = -1;
    // The open end becomes the probed 500000. Subtracting the start of 900000 would give a
    // negative duration, hence the fallback to the file's length.
    EXPECT_EQ(AddCueTrackEntry(list, Path("image.ape"), u"", u"A", track), 1);
    EXPECT_EQ(list.GetAt(1).endMs, 500000);
    EXPECT_EQ(list.GetAt(1).tags.durationMs, 500000);
}

// Covers the order of the look-up: the path as written first, then audio with the same title
// beside the sheet. In the title step the named extension carries no weight, so "C:\Music\b.flac"
// yields b.ape although b.flac is there too.
TEST_F(CueEntriesTest, ResolveFileForms) {
    std::filesystem::create_directories(dir.File("sub"));
    Touch("sub/x.flac");
    Touch("Song.MP3");
    Touch("b.flac");
    Touch("b.ape");
    // Sorts ahead of "c.wav", so the case below passes only if folders are really skipped.
    std::filesystem::create_directories(dir.File("c.flac"));  // a folder is no file
    Touch("c.wav");
    const std::u16string sheet = Path("s.cue");
    const struct {
        const char16_t* file;
        const char16_t* sheetPath;
        const char16_t* resolved;  // name inside the folder, null: unresolved
    } cases[] = {
        {u"sub\\x.flac", nullptr, u"sub/x.flac"},  // backslashes are folders
        {u"song.wav", nullptr, u"Song.MP3"},       // the title matches without case
        {u"b.wav", nullptr, u"b.ape"},             // first in sorted order
        {u"c.mp3", nullptr, u"c.wav"},             // the folder "c.flac" is passed over
        {u"C:\\Music\\b.flac", nullptr, u"b.ape"},  // a Windows path falls back to the title
        {u"b.flac", u"/tmp/none.txt", nullptr},      // only sheets ending in ".cue"
        {u"", nullptr, nullptr},
        {u"zzz.wav", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        CueTrack track;
        track.file = c.file;
        std::u16string out;
        // "s.cue" is never written: only the sheet path's folder and extension are used here, not
        // its content.
        const bool found = track.ResolveFile(c.sheetPath ? std::u16string(c.sheetPath) : sheet, out);
        EXPECT_EQ(found, c.resolved != nullptr) << "case " << (&c - cases);
        // The output is compared only for resolved cases, so nothing is promised here about its
        // value after a failure.
        if (c.resolved) EXPECT_EQ(out, Path(WideToUtf8(c.resolved))) << "case " << (&c - cases);
    }
    // An absolute path that exists is taken as it stands; the sheet may be "X.CUE".
    CueTrack track;
    // The sheet's folder does not exist and is not needed. The result is b.flac rather than b.ape
    // because an exact path wins over the sorted title match.
    track.file = Path("b.flac");
    std::u16string out;
    EXPECT_TRUE(track.ResolveFile(u"/elsewhere/X.CUE", out));
    EXPECT_EQ(out, Path("b.flac"));
}

// Resolves against a list of member names instead of the disk, so the fixture is not needed and
// only the audio check is linked. "CD1.wav" must skip CD10.flac, where "0" follows the title, the
// log, which is not audio, and the file in the other folder. Unlike the disk test, this one
// requires an empty output on failure.
TEST(CueMembers, ResolveMemberNeedsTheDotAfterTheTitle) {
    CueMediaLink link;
    link.isAudioPath = &IsAudio;
    SetCueMediaLink(link);
    const std::vector<std::u16string> members = {u"disc/CD10.flac", u"disc/cd1.APE", u"disc/CD1.log",
                                                 u"disc/cd1.flac", u"other/CD1.flac", u"Track.WAV"};
    const struct {
        const char16_t* file;
        const char16_t* sheet;
        const char16_t* member;  // null: none
    } cases[] = {
        {u"CD1.wav", u"disc/CD1.cue", u"disc/cd1.APE"},    // by title, sorted, the dot required
        {u"CD1.FLAC", u"disc/CD1.cue", u"disc/cd1.flac"},  // exact name without case
        {u"CD10.wav", u"disc/x.cue", u"disc/CD10.flac"},
        {u"..\\other\\CD1.flac", u"disc/x.cue", u"other/CD1.flac"},
        {u"track.wav", u"sheet.cue", u"Track.WAV"},
        {u"CD", u"disc/x.cue", nullptr},
        {u"CD2.wav", u"disc/x.cue", nullptr},
    };
    for (const auto& c : cases) {
        CueTrack track;
        track.file = c.file;
        std::u16string out;
        EXPECT_EQ(track.ResolveMember(c.sheet, out, members), c.member != nullptr) << "case " << (&c - cases);
        EXPECT_EQ(out, c.member ? c.member : u"") << "case " << (&c - cases);
    }
    // There is no fixture to do this, and the link would otherwise stay set for the tests that
    // follow.
    SetCueMediaLink(CueMediaLink());
}

TEST_F(CueEntriesTest, CompanionSheetAndAudioPattern) {
    // The look-up on its own, and with the folder's sheets listed once beforehand: the same choice.
    auto find = [this](std::u16string& out) {
        std::vector<std::u16string> sheets;
        std::u16string listed;
        EXPECT_TRUE(ListSheetNames(Utf8ToWide(dir.path()), sheets));
        const bool found = FindCompanionCue(out, Path("a.flac"));
        EXPECT_EQ(FindCompanionCueAmong(listed, Path("a.flac"), sheets), found);
        EXPECT_EQ(listed, out);
        return found;
    };
    std::u16string out;
    // The sheets are created from the weakest match to the strongest, so each new file must
    // displace the previous winner; another order would prove less. "ab.cue" only begins like the
    // audio's title and must not match. Names such as "a.CUE" and "a.cue" have to be separate
    // files, which needs a case-sensitive file system.
    Touch("a.flac");
    Touch("ab.cue");
    Touch("other.Cue");
    EXPECT_FALSE(find(out));
    Touch("a.CUE");
    EXPECT_TRUE(find(out));
    EXPECT_EQ(out, Path("a.CUE")) << "the extension without case";
    Touch("a.flac.cUE");
    EXPECT_TRUE(find(out));
    EXPECT_EQ(out, Path("a.flac.cUE")) << "<audio>.cue comes first, in any case too";
    Touch("a.cue");
    EXPECT_TRUE(find(out));
    EXPECT_EQ(out, Path("a.cue")) << "an exact name before any other case";
    Touch("a.flac.cue");
    EXPECT_TRUE(find(out));
    EXPECT_EQ(out, Path("a.flac.cue")) << "<audio>.cue comes first";
    std::vector<std::u16string> sheets;
    EXPECT_FALSE(ListSheetNames(Path("no-such-folder/"), sheets));

    // The pattern is replaced in place by the path found and left as it was on failure. The folder
    // also holds "a.cue" and "a.flac.cue", which fit "a.*" but are not audio.
    std::u16string pattern = Path("a.*");
    EXPECT_TRUE(FindAudioByPattern(pattern));
    EXPECT_EQ(pattern, Path("a.flac"));
    pattern = Path("none.*");
    EXPECT_FALSE(FindAudioByPattern(pattern));
    EXPECT_EQ(pattern, Path("none.*"));
}
