/*
 * Checks how typed text becomes a search key and how a list's matching entries are copied into a
 * second list. ListFilterKey makes the key, and FillFilteredCopy uses it to refill the copy and
 * return the number of matches. One test follows order and selection through a short list; the
 * other compares byte totals on a very large one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lists/ListFilter.h"
#include "library/lists/LocalList.h"
#include "library/playlists/LocalListFile.h"

namespace {

// The number picks the file name, so 0 gives /music/a.flac and 3 gives /music/d.flac; it must stay
// below 26 to remain a letter.
LocalTrack Titled(const char16_t* title, int n) {
    LocalTrack track;
    track.tags.title = title;
    track.fileName = u"/music/" + std::u16string(1, static_cast<char16_t>(u'a' + n)) + u".flac";
    return track;
}

std::vector<std::u16string> Titles(const LocalList& list) {
    std::vector<std::u16string> out;
    for (const LocalTrack& track : list.Snapshot()) out.push_back(track.tags.title);
    return out;
}

}  // namespace

TEST(ListFilter, TheCopyHoldsTheMatchingEntriesInOrderWithTheirSelection) {
    LocalList full;
    const char16_t* titles[] = {u"周杰伦 - 晴天", u"Yesterday",           u"",
                                u"周杰倫 - 稻香", u"张靓颖 - 如果爱下去", u"z.j.l"};
    int n = 0;
    for (const char16_t* title : titles) full.Add(Titled(title, n++), false);
    full.Select(3);

    // One copy serves all the cases, so a fill must replace what the last one left: "--" has to
    // empty the copy that "yes" filled.
    LocalList copy;
    struct Case {
        const char16_t* typed;
        std::vector<std::u16string> found;
    } cases[] = {
        {u"zjl", {u"周杰伦 - 晴天", u"周杰倫 - 稻香", u"z.j.l"}},  // traditional and punctuated too
        {u"Z J-L", {u"周杰伦 - 晴天", u"周杰倫 - 稻香", u"z.j.l"}},
        {u"杰伦", {u"周杰伦 - 晴天", u"周杰倫 - 稻香"}},
        {u"yes", {u"Yesterday"}},
        {u"--", {}},  // nothing is left of the key
        {u"", {}},
        {u"qqq", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
        const int count = FillFilteredCopy(full, copy, ListFilterKey(c.typed));
        EXPECT_EQ(count, static_cast<int>(c.found.size()));
        EXPECT_EQ(Titles(copy), c.found);
    }
    // The last case left the copy empty, so it is filled again. "zjl" takes entries 0, 3 and 5,
    // which puts the selected entry 3 at place 1.
    FillFilteredCopy(full, copy, ListFilterKey(u"zjl"));
    EXPECT_EQ(copy.FirstSelectedIndex(), 1) << "the selected entry is selected in the copy";
    EXPECT_EQ(full.IndexOf(copy.GetAt(1)), 3);
    EXPECT_TRUE(copy.GetPath().empty());
}

TEST(ListFilter, AListReadAboveTheBoundOfAddsIsFoundWhole) {
    // Read from its file, a list may stand above the sum that bounds adds (its entries at their
    // widest); its filtered copy must still take every match, and count its bytes as the list does.
    constexpr int kEntries = 600;
    LocalList full;
    {
        ByteLockGuard guard(full.Lock());
        for (int i = 0; i < kEntries; ++i) {
            LocalTrack track;
            // Keeps the names distinct: entry 0 is ax.mp3, entry 26 axx.mp3.
            track.fileName = u"/music/" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                             std::u16string(static_cast<std::size_t>(i / 26 + 1), u'x') + u".mp3";
            track.tags.title = std::u16string(20000, u'歌');  // ge: found by "g"
            ASSERT_TRUE(full.PushBackLoaded(track));
        }
        ASSERT_GT(full.FileBytesUnlocked(), kMaxLocalListFileBytes) << "above the bound of adds";
    }
    LocalList copy;
    EXPECT_EQ(FillFilteredCopy(full, copy, ListFilterKey(u"g")), kEntries);
    EXPECT_EQ(copy.Size(), kEntries);
    ByteLockGuard fullGuard(full.Lock());
    ByteLockGuard copyGuard(copy.Lock());
    EXPECT_EQ(copy.FileBytesUnlocked(), full.FileBytesUnlocked());
    // Erasing counts the rest right.
    const std::int64_t last = copy.FileBytesUnlocked();
    copy.EraseAt(0);
    // A fresh sum over the remaining entries would expose an erase that subtracted the wrong
    // amount.
    LocalList recount;
    ByteLockGuard recountGuard(recount.Lock());
    for (int i = 0; i < copy.Size(); ++i) recount.PushBackLoaded(copy.GetAtUnlocked(i));
    EXPECT_EQ(copy.FileBytesUnlocked(), recount.FileBytesUnlocked());
    EXPECT_LT(copy.FileBytesUnlocked(), last);
}
