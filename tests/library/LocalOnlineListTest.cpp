/*
 * Checks how online and local lists keep focus, entries and modified state, and how a local list
 * travels to its file and back. Most file tests set a path, add entries, save with Close or
 * SaveIfModified, then read the file into a second LocalList and compare. A list carries a running
 * count of the bytes its file may need; adds and changes are held against the byte cap through it,
 * while reading goes by the real size of the file. Calls with Unlocked in their name are made
 * under a ByteLockGuard on the list's Lock. Files that cannot be used are set aside under a
 * .damaged name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/json/JsonDocument.h"
#include "core/text/TextConvert.h"
#include "library/collections/OpenLists.h"
#include "library/lists/LocalList.h"
#include "library/lists/LocalTrackFileBytes.h"
#include "library/lists/MarkedLists.h"
#include "library/lists/OnlineList.h"
#include "library/playlists/LocalListFile.h"
#include "tests/library/LibraryFixture.h"

namespace {

// File name and begin together tell entries apart, so several ranges of one file can stand in a
// list. The default -1 is also what list files store for an entry without a begin.
LocalTrack Entry(const char16_t* file, int begin = -1) {
    LocalTrack track;
    track.fileName = file;
    track.beginMs = begin;
    return track;
}

OnlineTrack Track(const char16_t* id) {
    OnlineTrack track;
    track.track.id = id;
    return track;
}

class LocalListTest : public LibraryTest {};

}  // namespace

TEST(OnlineList, FocusAskedBeforeLoadingWaitsForTheContent) {
    OnlineList list;
    // The list is still empty here. The index is remembered and reported at once, but no entry
    // gets the focused flag until MarkLoaded.
    list.SetFocusIndex(2);
    EXPECT_EQ(list.GetFocusIndex(), 2);
    for (const char16_t* id : {u"tr1", u"tr2", u"tr3"}) list.Add(Track(id), false);
    EXPECT_EQ(list.GetAt(2).itemFlags & ITEM_FOCUSED, 0u) << "not applied before the content arrived";
    list.MarkLoaded();
    EXPECT_NE(list.GetAt(2).itemFlags & ITEM_FOCUSED, 0u);
    EXPECT_EQ(list.GetFocusIndex(), 2);
    list.SetFocusIndex(0);
    EXPECT_EQ(list.GetFocusIndex(), 0);

    // Reset also forgets the focus, set to 0 just above; -1 stands for none.
    list.Reset();
    EXPECT_FALSE(list.IsLoaded());
    EXPECT_EQ(list.Size(), 0);
    EXPECT_FALSE(list.IsModified());
    EXPECT_EQ(list.GetFocusIndex(), -1);
}

TEST_F(LocalListTest, CloseWritesOnlyAModifiedListWithAPath) {
    const std::string path = LocalPath("1.locallist");
    {
        LocalList list;
        list.SetPath(Utf8ToWide(path));
        list.Close();
        EXPECT_FALSE(std::filesystem::exists(path)) << "not modified: nothing written";
    }
    {
        LocalList list;
        // Adding marks the list modified, but without a path there is nowhere to write. Close
        // counts that as success and drops the entry, so a caller wanting to keep entries must set
        // a path first.
        list.Add(Entry(u"/a.mp3"), false);
        EXPECT_TRUE(list.Close());
        EXPECT_EQ(list.Size(), 0) << "no path: nothing written, still emptied";
        EXPECT_FALSE(list.IsModified());
    }
    {
        LocalList list;
        list.SetPath(Utf8ToWide(path));
        list.Add(Entry(u"/a.mp3"), false);
        // Puts entry 0 into the history, so that the zero after Close shows the history was
        // emptied and not merely unused.
        list.AppendToHistory(0);
        EXPECT_TRUE(list.Close());
        EXPECT_TRUE(std::filesystem::exists(path));
        EXPECT_TRUE(list.GetPath().empty());
        EXPECT_EQ(list.HistorySize(), 0);
    }
}

TEST_F(LocalListTest, AFailedWriteKeepsTheListForTheNextTry) {
    // The folder does not exist yet, so the write must fail. Close then keeps entries, path and
    // modified mark, which is all the second try needs.
    const std::string folder = temp_.File("later/");
    LocalList list;
    list.SetPath(Utf8ToWide(folder + "2.locallist"));
    list.Add(Entry(u"/a.mp3"), false);
    EXPECT_FALSE(list.Close());
    EXPECT_TRUE(list.IsModified());
    EXPECT_EQ(list.Size(), 1);
    EXPECT_FALSE(list.GetPath().empty());

    // With the folder in place the same list object is saved again, without setting the path or
    // adding the entry anew.
    std::filesystem::create_directory(folder);
    EXPECT_TRUE(list.SaveIfModified());
    EXPECT_FALSE(list.IsModified());
    EXPECT_TRUE(std::filesystem::exists(folder + "2.locallist"));
}

TEST_F(LocalListTest, UpdateEntryAndPicturesFindTheEqualEntry) {
    LocalList list;
    list.Add(Entry(u"/a.flac", 0), false);
    // Add has set the mark; it is cleared so that the checks below see only what UpdateEntry does.
    list.SetModified(false);
    // Same file, but begin 1000 instead of 0, as two tracks of one disc image would have. Matching
    // on the file name alone would change the wrong track.
    LocalTrack other = Entry(u"/a.flac", 1000);
    other.tags.title = u"changed";
    list.UpdateEntry(other);
    EXPECT_FALSE(list.IsModified()) << "another begin is another entry";
    EXPECT_TRUE(list.GetAt(0).tags.title.empty());

    LocalTrack same = Entry(u"/a.flac", 0);
    same.tags.title = u"changed";
    list.UpdateEntry(same);
    EXPECT_TRUE(list.IsModified());
    EXPECT_EQ(list.GetAt(0).tags.title, u"changed");

    list.SetLyricPath(same, u"/l.lrc");
    list.SetAlbumPicture(same, u"/a.jpg");
    // This entry is not in the list, so the call must change nothing, in particular not the entry
    // that is there.
    list.SetArtistPicture(Entry(u"/b.flac"), u"/b.jpg");
    EXPECT_EQ(list.GetAt(0).lyric, u"/l.lrc");
    EXPECT_EQ(list.GetAt(0).albumPicture, u"/a.jpg");
    EXPECT_TRUE(list.GetAt(0).artistPicture.empty());
}

// An unlinked lyric stays unlinked through the list file, and through a download that finishes
// after the unlink, until the user links one again; a list file without the mark reads as before.
TEST_F(LocalListTest, AnUnlinkedLyricStaysUnlinkedUntilOneIsLinked) {
    const std::u16string path = LocalPathW("6.locallist");
    const LocalTrack a = Entry(u"/a.mp3"), b = Entry(u"/b.mp3");
    {
        LocalList list;
        list.SetPath(path);
        list.Add(a, false);
        list.Add(b, false);
        list.SetLyricPath(a, u"/found/a.LRC");
        list.UnlinkLyric(a);
        // The return value tells whether the path was taken: refused for a, which was unlinked,
        // and accepted for b, which merely had no lyric yet.
        EXPECT_FALSE(list.SetDownloadedLyricPath(a, u"/LYRIC/a.LRC"));
        EXPECT_TRUE(list.SetDownloadedLyricPath(b, u"/LYRIC/b.LRC"));
        ASSERT_TRUE(list.Close());
    }
    const std::string text = ReadWholeFile(WideToUtf8(path));
    // First and last find at the same place rule out a second mark. That there is one at all is
    // shown by reading the list back below.
    EXPECT_EQ(text.find("\"lyric_unlinked\""), text.rfind("\"lyric_unlinked\"")) << "only the unlinked entry";
    LocalList back;
    ASSERT_EQ(ReadLocalListFile(back, path), 0);
    EXPECT_TRUE(back.GetAt(0).lyricUnlinked);
    EXPECT_TRUE(back.GetAt(0).lyric.empty());
    EXPECT_FALSE(back.GetAt(1).lyricUnlinked);
    EXPECT_EQ(back.GetAt(1).lyric, u"/LYRIC/b.LRC");

    // An empty path links nothing (the lyric dialog accepted without a lyric); a path does.
    back.SetLyricPath(a, u"");
    EXPECT_TRUE(back.GetAt(0).lyricUnlinked);
    back.SetLyricPath(a, u"/dropped.lrc");
    EXPECT_FALSE(back.GetAt(0).lyricUnlinked);
    EXPECT_EQ(back.GetAt(0).lyric, u"/dropped.lrc");
}

TEST_F(LocalListTest, PlayOnlineListByTheKindOfItsId) {
    // The prefix al makes an album; pl3 and the built-in favorite.playlist are both played as
    // playlists. The number in the call is the index that was passed in.
    struct Case {
        const char16_t* id;
        const char* call;
    } cases[] = {
        {u"favorite.playlist", "play_playlist 2"},
        {u"al12", "play_album 2"},
        {u"pl3", "play_playlist 2"},
    };
    for (const Case& c : cases) {
        auto list = std::make_shared<OnlineList>();
        list->SetId(c.id);
        // The recorder is global, so it is emptied before each play; the comparison then also
        // proves that exactly one call was made.
        gPlaybackCalls.calls.clear();
        PlayOnlineList(list, 2);
        EXPECT_EQ(gPlaybackCalls.calls, std::vector<std::string>{c.call});
        // Compares the pointers, so the playing list must be the very object passed in, not a copy
        // with the same id.
        EXPECT_EQ(GetPlayingOnlineList(), list);
    }
    auto local = std::make_shared<LocalList>();
    gPlaybackCalls.calls.clear();
    PlayLocalList(local, 4);
    EXPECT_EQ(gPlaybackCalls.calls, std::vector<std::string>{"play_local 4"});
    EXPECT_EQ(GetPlayingLocalList(), local);
}

TEST_F(LocalListTest, ListFileKeepsFocusAndCueRanges) {
    const std::u16string path = LocalPathW("5.locallist");
    {
        LocalList list;
        list.SetPath(path);
        // Five entries of one file at 0, 60000, 120000, 180000 and 240000 ms, distinguished only
        // by their begin.
        for (int i = 0; i < 5; ++i) list.Add(Entry(u"/disc.flac", i * 60000), false);
        {
            // The pointer leads into the list's own entry, so the lock is held for as long as it
            // is written through.
            ByteLockGuard guard(list.Lock());
            list.MutableAtUnlocked(1)->endMs = 120000;
        }
        list.SetFocusIndex(3);
        ASSERT_TRUE(list.Close());
    }
    LocalList back;
    EXPECT_EQ(ReadLocalListFile(back, path), 0);
    ASSERT_EQ(back.Size(), 5);
    EXPECT_EQ(back.GetFocusIndex(), 3);
    EXPECT_EQ(back.GetAt(1).beginMs, 60000);
    EXPECT_EQ(back.GetAt(1).endMs, 120000);
    // Reading also sets the path, so a list that was read can be saved again without a SetPath.
    EXPECT_EQ(back.GetPath(), path);
}

TEST_F(LocalListTest, DamagedListFilesAreSetAsideNotOverwritten) {
    // Only content that cannot be used is set aside. A file of zero bytes is what a new list may
    // have and reads as an empty list, not as damage.
    struct Case {
        const char* name;
        std::string bytes;
        int entries;
        bool setAside;
    } cases[] = {
        {"no json", "\x01\x02 not json", 0, true},
        {"truncated", R"({"focus":0,"tracks":[{"filename":"/a.mp3"},{"filena)", 0, true},
        {"no tracks array", R"({"focus":0,"tracks":5})", 0, true},
        {"empty file of a new list", "", 0, false},
        {"fine", R"({"tracks":[{"filename":"/a.mp3"}],"focus":-1})", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLocal("7.locallist", c.bytes);
        // A copy left by an earlier case would make the cases that expect none fail.
        std::filesystem::remove(LocalPath("7.locallist.damaged"));
        LocalList list;
        ReadLocalListFile(list, LocalPathW("7.locallist"));
        // It is all or nothing: the truncated case starts with a complete entry for /a.mp3, yet
        // none is loaded.
        EXPECT_EQ(list.Size(), c.entries);
        EXPECT_EQ(std::filesystem::exists(LocalPath("7.locallist.damaged")), c.setAside);
        if (c.setAside) EXPECT_EQ(ReadWholeFile(LocalPath("7.locallist.damaged")), c.bytes);
        // A list that came from a damaged file stays usable: it takes an entry and saves under the
        // original name, while the unusable bytes remain in the copy.
        list.Add(Entry(u"/new.mp3"), false);
        EXPECT_TRUE(list.Close());
    }
}

// The start reads the default list ahead of its first read. What the read gives is still what the
// file holds at that moment, and a damaged file is still set aside.
TEST_F(LocalListTest, AListReadAheadGivesWhatTheFileHoldsWhenItIsRead) {
    const std::string one = R"({"tracks":[{"filename":"/a.mp3"}],"focus":0})";
    const std::string three =
        R"({"tracks":[{"filename":"/a.mp3"},{"filename":"/b.mp3"},{"filename":"/c.mp3"}],"focus":2})";
    // The counts tell old from new: a stale read-ahead of the rewritten file would give one entry,
    // the file as it now stands gives three.
    struct Case {
        const char* name;
        std::string before;
        const std::string* after;  // written once the read-ahead started; nullptr: left alone
        int entries;
        bool setAside;
    } cases[] = {
        {"unchanged", three, nullptr, 3, false},
        {"rewritten after the read-ahead started", one, &three, 3, false},
        {"damaged", R"({"tracks":[{"filena)", nullptr, 0, true},
        {"an entry that does not parse", R"({"tracks":[{"filename":"/a.mp3"},{"filename":tru}],"focus":0})", nullptr,
         0, true},
        {"no tracks array", R"({"focus":0,"tracks":5})", nullptr, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLocal("6.locallist", c.before);
        std::filesystem::remove(LocalPath("6.locallist.damaged"));
        // Only starts the reading. The file may change between this call and ReadLocalListFile,
        // which is what the rewritten case does on the next line.
        ReadLocalListFileAhead(LocalPathW("6.locallist"));
        if (c.after) WriteLocal("6.locallist", *c.after);
        LocalList list;
        ReadLocalListFile(list, LocalPathW("6.locallist"));
        EXPECT_EQ(list.Size(), c.entries);
        if (c.entries == 3) {
            EXPECT_EQ(list.GetAt(2).fileName, u"/c.mp3");
            EXPECT_EQ(list.GetFocusIndex(), 2);
        }
        EXPECT_EQ(std::filesystem::exists(LocalPath("6.locallist.damaged")), c.setAside);
    }
    // Lets go of whatever the last read-ahead still holds, so that it does not reach into other
    // tests.
    DropLocalListFileReadAhead();
}

TEST_F(LocalListTest, AHugeListFileIsRefusedWithoutReadingIt) {
    {
        std::ofstream out(LocalPath("8.locallist"), std::ios::binary);
        out << R"({"tracks":[)";
        const std::string filler(1 << 20, ' ');
        // The loop runs once more than the cap has whole MiB, so the file always passes it: a cap
        // of 16 MiB would give 17 fillers. The text is valid JSON with an empty array, which
        // leaves the size as the only reason for the refusal.
        for (std::int64_t i = 0; i <= (kMaxLocalListFileBytes >> 20); ++i) out << filler;
        out << "]}";
    }
    LocalList list;
    EXPECT_EQ(ReadLocalListFile(list, LocalPathW("8.locallist")), -1);
    EXPECT_EQ(list.Size(), 0);
    EXPECT_TRUE(std::filesystem::exists(LocalPath("8.locallist.damaged")));
}

TEST_F(LocalListTest, FavouritesAndBannedMarks) {
    FakeListFiles::Install();
    // Must be written before the load below. No file is written for the banned list, to show that
    // a missing one loads as empty.
    WriteLocal("favorite.playlist", R"({"tracks":[{"id":"tr1"},{"id":"tr2"}]})");
    LoadFavoriteAndBannedLists();
    EXPECT_TRUE(gFavoriteList.IsLoaded());
    EXPECT_TRUE(gBannedList.IsLoaded()) << "a missing built-in list loads empty";
    EXPECT_TRUE(IsFavourite(u"tr2"));
    EXPECT_FALSE(IsFavourite(u"tr3"));
    EXPECT_FALSE(IsBanned(u"tr1"));
    // An empty id is never a favourite, so tracks without an id cannot be mistaken for marked
    // ones.
    EXPECT_FALSE(IsFavourite(u""));
}

namespace {

// An entry as a large Chinese library has it: Chinese title, artist, album and folders.
LocalTrack ChineseEntry(int i) {
    static const std::u16string kWords[] = {u"月光下的凤尾竹", u"小城故事多", u"甜蜜蜜", u"但愿人长久", u"夜来香"};
    const std::u16string n = Utf8ToWide(std::to_string(i));
    LocalTrack track;
    track.tags.title = kWords[i % 5] + u"（现场版）" + n;
    track.tags.artist = u"邓丽君与朋友们" + Utf8ToWide(std::to_string(i % 97));
    track.tags.album = u"经典金曲精选集第" + Utf8ToWide(std::to_string(i / 12)) + u"辑";
    // Built from the tags, so it has to come after them. The title ends in i, which makes each
    // path unique.
    track.fileName = u"/home/听众/音乐/华语经典/" + track.tags.artist + u"/" + track.tags.album + u"/" + track.tags.title + u".flac";
    track.tags.durationMs = 180000 + i;
    return track;
}

}  // namespace

TEST_F(LocalListTest, ALargeChineseListIsSavedAsUtf8AndReadBackWhole) {
    constexpr int kEntries = 34000;
    const std::u16string path = LocalPathW("9.locallist");
    {
        LocalList list;
        list.SetPath(path);
        // Add returns the index of the new entry; comparing it with i shows that none of the 34000
        // was refused or merged with another.
        for (int i = 0; i < kEntries; ++i) ASSERT_EQ(list.Add(ChineseEntry(i), false), i);
        list.SetFocusIndex(kEntries - 1);
        ASSERT_TRUE(list.SaveIfModified());
    }
    const std::string bytes = ReadWholeFile(LocalPath("9.locallist"));
    // A common Chinese character takes three bytes as UTF-8 and six as an escape, so escaping
    // would double the size of such texts.
    EXPECT_EQ(bytes.find("\\u"), std::string::npos) << "no six-byte escapes";
    EXPECT_NE(bytes.find("月光下的凤尾竹"), std::string::npos);
    EXPECT_LE(static_cast<std::int64_t>(bytes.size()), kMaxJsonFileSize) << "the same list escaped took 17 MB";

    LocalList back;
    EXPECT_EQ(ReadLocalListFile(back, path), 0);
    EXPECT_FALSE(std::filesystem::exists(LocalPath("9.locallist.damaged")));
    ASSERT_EQ(back.Size(), kEntries);
    // Samples the first two entries, 17, the middle one at 17000 and the last at 33999; comparing
    // all of them would add little.
    for (int i : {0, 1, 17, kEntries / 2, kEntries - 1}) {
        const LocalTrack expected = ChineseEntry(i);
        const LocalTrack got = back.GetAt(i);
        EXPECT_EQ(got.fileName, expected.fileName);
        EXPECT_EQ(got.tags.title, expected.tags.title);
        EXPECT_EQ(got.tags.artist, expected.tags.artist);
        EXPECT_EQ(got.tags.album, expected.tags.album);
        EXPECT_EQ(got.tags.durationMs, expected.tags.durationMs);
    }
    EXPECT_EQ(back.GetFocusIndex(), kEntries - 1);
}

TEST_F(LocalListTest, OldListFilesWithEscapesStillLoad) {
    // The raw string keeps the backslashes, so the escapes themselves reach the file. The artist
    // is a surrogate pair that must join into one character: 0x10000 + 0x3C * 0x400 + 0x3B5 =
    // 0x1F3B5.
    WriteLocal("10.locallist",
               R"({"focus":0,"tracks":[{"filename":"/\u97f3\u4e50/\u6708\u5149.mp3","title":"\u6708\u5149",)"
               R"("artist":"\ud83c\udfb5","begin":-1,"end":-1,"duration":1000}]})");
    LocalList list;
    EXPECT_EQ(ReadLocalListFile(list, LocalPathW("10.locallist")), 0);
    ASSERT_EQ(list.Size(), 1);
    EXPECT_EQ(list.GetAt(0).fileName, u"/音乐/月光.mp3");
    EXPECT_EQ(list.GetAt(0).tags.title, u"月光");
    EXPECT_EQ(list.GetAt(0).tags.artist, u"\U0001F3B5");
}

TEST_F(LocalListTest, AListNeverGrowsPastWhatItsFileReaderTakes) {
    // Entries of long texts fill the file's cap long before the entry cap: the list stops taking
    // them there, and what it holds is saved and read back whole.
    const std::u16string path = LocalPathW("11.locallist");
    // Each character takes three bytes in the file, so title and album come to 24000 bytes an
    // entry.
    const std::u16string longText(4000, u'歌');
    int taken = 0;
    {
        LocalList list;
        list.SetPath(path);
        // Has no end condition of its own: it stops when Add returns a negative index because the
        // entry no longer fits.
        for (int i = 0;; ++i) {
            LocalTrack track;
            track.fileName = u"/music/" + Utf8ToWide(std::to_string(i)) + u".mp3";
            track.tags.title = longText;
            track.tags.album = longText;
            const int index = list.Add(track, true);
            if (index < 0) break;
            ASSERT_EQ(index, i);
            ++taken;
        }
        EXPECT_LT(taken, kMaxLocalListEntries);
        // An entry needs a little over 24000 bytes, so less than 30000 may be left when one is
        // refused. More would mean that the list stopped too early.
        EXPECT_GT(list.FileBytesUnlocked(), kMaxLocalListFileBytes - 30000);
        // A refused add changes nothing; a change of texts that would not fit is refused too.
        EXPECT_EQ(list.Size(), taken);
        LocalTrack first = list.GetAt(0);
        // 27000 bytes of lyric path, more than the room that was already too small for a whole
        // entry, so the path must not be set.
        list.SetLyricPath(first, std::u16string(9000, u'词'));
        EXPECT_TRUE(list.GetAt(0).lyric.empty());
        // Removing an entry makes room again.
        list.Remove(first);
        // Removal leaves taken - 1 entries, so the entry comes back at the end, at index taken -
        // 1. It can be added again because first is a copy.
        EXPECT_EQ(list.Add(first, true), taken - 1);
        ASSERT_TRUE(list.SaveIfModified());
    }
    LocalList back;
    ReadLocalListFile(back, path);
    EXPECT_EQ(back.Size(), taken);
    EXPECT_FALSE(std::filesystem::exists(LocalPath("11.locallist.damaged")));
}

// A list emptied for a refill and filled again (a view's filtered copy) holds exactly the new
// entries, with their flags, counts the bytes of its file as a list filled afresh does, and finds
// its entries; entries moved and changed in place keep the count too.
TEST_F(LocalListTest, ARefilledListIsTheSameAsOneFilledAfresh) {
    // The title length steers the bytes of an entry, and odd numbers are selected, so both the
    // byte count and the flags of an earlier fill would show if they lingered.
    auto make = [](int i, std::size_t titleUnits) {
        LocalTrack track = Entry((u"/music/" + Utf8ToWide(std::to_string(i)) + u".flac").c_str());
        track.tags.title = std::u16string(titleUnits, u'歌');
        track.itemFlags = i % 2 ? ITEM_SELECTED : 0;
        return track;
    };
    LocalList refilled;
    for (int i = 0; i < 50; ++i) refilled.Add(make(i, 40), false);
    // The fills follow a first one of 50 entries: fewer with short titles, more with long ones,
    // none at all, then more than ever before. Their file numbers never overlap, so an entry left
    // from an earlier fill cannot pass for a new one.
    const struct {
        int first, count;
        std::size_t titleUnits;
    } fills[] = {{100, 20, 3}, {200, 35, 90}, {300, 0, 1}, {400, 60, 12}};
    for (const auto& fill : fills) {
        refilled.ClearForRefill();
        LocalList fresh;
        for (int i = 0; i < fill.count; ++i) {
            ASSERT_EQ(refilled.Add(make(fill.first + i, fill.titleUnits), false), i);
            fresh.Add(make(fill.first + i, fill.titleUnits), false);
        }
        ASSERT_EQ(refilled.Size(), fill.count);
        ByteLockGuard guard(refilled.Lock());
        EXPECT_EQ(refilled.FileBytesUnlocked(), fresh.FileBytesUnlocked());
        for (int i = 0; i < fill.count; ++i) {
            const LocalTrack& entry = refilled.GetAtUnlocked(i);
            EXPECT_EQ(entry.fileName, fresh.GetAtUnlocked(i).fileName);
            EXPECT_EQ(entry.tags.title, fresh.GetAtUnlocked(i).tags.title);
            EXPECT_EQ(entry.itemFlags, fresh.GetAtUnlocked(i).itemFlags);
            // Looks the entry up by its identity, which fails if the lookup was not rebuilt along
            // with the entries.
            EXPECT_EQ(refilled.IndexOfUnlocked(entry), i);
        }
    }
    ByteLockGuard guard(refilled.Lock());
    const std::int64_t bytes = refilled.FileBytesUnlocked();
    // The last fill left 60 entries, so this moves the first to the end. Order has no part in the
    // byte count.
    refilled.MoveUnlocked(0, 59);
    EXPECT_EQ(refilled.FileBytesUnlocked(), bytes);
    LocalTrack longer = refilled.GetAtUnlocked(3);
    longer.tags.title += u"长";
    ASSERT_TRUE(refilled.ReplaceAtUnlocked(3, longer));
    // The one character added to the title takes three bytes in UTF-8.
    EXPECT_EQ(refilled.FileBytesUnlocked(), bytes + 3);
    refilled.EraseAt(3);
    // Counts the remaining 59 entries from scratch, to catch any drift in the count that was
    // carried through the move, the replacement and the removal.
    LocalList recount;
    for (int i = 0; i < refilled.Size(); ++i) recount.Add(refilled.GetAtUnlocked(i), false);
    EXPECT_EQ(refilled.FileBytesUnlocked(), recount.FileBytesUnlocked());
}

// Every list file within the byte cap is read whole, even when its entries at their widest (the
// bound of adds) would not fit, and saved back; one byte more is set aside. The entries are few and
// long, so that the file is made and read at small cost.
TEST_F(LocalListTest, EveryListFileWithinItsByteCapIsReadWholeAndSavedBack) {
    constexpr int kEntries = 512;
    // The text of a list of kEntries entries whose titles make the file `bytes` long.
    const auto listText = [](std::int64_t bytes) {
        // Works in two passes: write the list once, measure how many bytes are missing, pad the
        // last title by that many and write again. The titles alone are 512 * 60000 = 30720000
        // bytes before padding.
        std::vector<LocalTrack> tracks(kEntries);
        for (int i = 0; i < kEntries; ++i) {
            tracks[i].fileName = u"/音乐/" + Utf8ToWide(std::to_string(i)) + u".mp3";
            tracks[i].tags.title = std::u16string(20000, u'歌');
            tracks[i].tags.durationMs = 1;
        }
        const auto text = [&tracks] {
            LocalList list;
            ByteLockGuard guard(list.Lock());
            // PushBackLoaded is the way in for entries from a file and is not held to the bound of
            // adds, which would refuse the last entries here.
            for (const LocalTrack& track : tracks) EXPECT_TRUE(list.PushBackLoaded(track));
            return LocalListToText(list);
        };
        const std::int64_t missing = bytes - static_cast<std::int64_t>(text().size());
        EXPECT_GE(missing, 0);
        // An a takes exactly one byte and needs no escape, so a file 1000 bytes short gets 1000 of
        // them. The max keeps a negative difference from turning into a huge length.
        tracks.back().tags.title += std::u16string(static_cast<std::size_t>(std::max<std::int64_t>(missing, 0)), u'a');
        return text();
    };
    const std::string atCap = listText(kMaxLocalListFileBytes);
    ASSERT_EQ(static_cast<std::int64_t>(atCap.size()), kMaxLocalListFileBytes);
    WriteLocal("12.locallist", atCap);
    const std::u16string path = LocalPathW("12.locallist");
    {
        LocalList list;
        EXPECT_EQ(ReadLocalListFile(list, path), 0);
        EXPECT_FALSE(std::filesystem::exists(LocalPath("12.locallist.damaged")));
        ASSERT_EQ(list.Size(), kEntries);
        // The count takes entries at their widest and so lies above the real size, which is
        // exactly the cap.
        EXPECT_GT(list.FileBytesUnlocked(), kMaxLocalListFileBytes) << "above the bound of adds";
        // No add fits now, nor a change that widens an entry; one that does not widen it goes in.
        EXPECT_EQ(list.Add(Entry(u"/more.mp3"), true), -1);
        LocalTrack first = list.GetAt(0);
        list.SetLyricPath(first, u"/a.lrc");
        EXPECT_TRUE(list.GetAt(0).lyric.empty());
        // Both characters take three bytes, so the entry stays as wide as it was and the change is
        // accepted although the list is over the bound. The saved file keeps its size and can
        // still be read.
        first.tags.title = std::u16string(20000, u'曲');
        list.UpdateEntry(first);
        EXPECT_EQ(list.GetAt(0).tags.title, first.tags.title);
        ASSERT_TRUE(list.SaveIfModified());
    }
    LocalList back;
    EXPECT_EQ(ReadLocalListFile(back, path), 0);
    EXPECT_EQ(back.Size(), kEntries);
    EXPECT_EQ(back.GetAt(0).tags.title, std::u16string(20000, u'曲'));

    // A single padding byte more passes the cap, and then nothing is loaded, not even the entries
    // that would fit.
    WriteLocal("13.locallist", listText(kMaxLocalListFileBytes + 1));
    LocalList over;
    EXPECT_EQ(ReadLocalListFile(over, LocalPathW("13.locallist")), -1);
    EXPECT_EQ(over.Size(), 0);
    EXPECT_TRUE(std::filesystem::exists(LocalPath("13.locallist.damaged")));
}

// The list's file is written straight from the entries: byte for byte what the document writer
// gives for the same list, whatever the texts hold.
TEST(LocalListText, IsWhatTheDocumentWriterGives) {
    LocalList list;
    // Covers what a JSON writer treats specially: quotes and backslashes, control characters, a
    // surrogate pair, a lone surrogate and bytes that are not UTF-8.
    const std::u16string texts[] = {
        u"",
        u"plain",
        u"月光 \"quoted\" back\\slash /slash",
        u"\x01\x1f\b\f\n\r\t\x7f end",
        u"\U0001F3B5 pair",
        std::u16string(1, char16_t(0xD800)) + u" lone",
        u"é ß Ω ぁ 한",
        NameBytesToWide("gbk \xd6\xd0\xce\xc4 100% \xff\\\""),  // a name on disk that is no UTF-8
    };
    int n = 0;
    for (const std::u16string& text : texts) {
        LocalTrack track;
        track.fileName = u"/music/" + text + Utf8ToWide(std::to_string(n));
        track.package = n % 2 ? text : u"";
        track.tags.title = text;
        track.tags.artist = text + u"a";
        track.tags.album = text + u"b";
        track.lyric = text;
        track.albumPicture = text;
        track.artistPicture = text;
        track.lyricUnlinked = n % 3 == 1;
        // Entry 3 gets the smallest and entry 4 the largest 32-bit value, to test sign and digit
        // count. The others run -1, 999, 1999 and so on.
        track.beginMs = n == 3 ? INT32_MIN : n * 1000 - 1;
        track.endMs = n == 4 ? INT32_MAX : -1;
        track.tags.durationMs = n * 123456;
        track.tags.trackNumber = n == 5 ? 65535 : n;
        track.tags.trackTotal = 12;
        track.tags.flags = n == 6 ? 0xFFFFFFFFu : TRACK_INFO_HAS_LYRICS | TRACK_INFO_DURATION_QUEUED;
        list.Add(track, false);
        ++n;
    }
    ByteLockGuard guard(list.Lock());
    // Once without a focus and once with entry 2 focused, since the focus is part of the text.
    for (int focus : {-1, 2}) {
        list.MarkFocused(focus);
        EXPECT_EQ(LocalListToText(list), JsonToCompactText(LocalListToJson(list)));
    }
    // No entry takes more of the file than its count says.
    for (int i = 0; i < list.Size(); ++i) {
        // The count may be too high but never too low: adds trust it, and an entry larger than
        // counted could push the saved file past the cap its reader accepts.
        Json::Value object;
        list.GetAtUnlocked(i).ToJson(object);
        EXPECT_LE(static_cast<std::int64_t>(JsonToCompactText(object).size()),
                  LocalTrackFileBytes(list.GetAtUnlocked(i)))
            << i;
    }
    // Without entries there is nothing to separate, so the empty array is compared on its own.
    LocalList empty;
    ByteLockGuard emptyGuard(empty.Lock());
    EXPECT_EQ(LocalListToText(empty), JsonToCompactText(LocalListToJson(empty)));
}
