/*
 * Checks the text comparison behind sorting and the sorts of local lists, online lists and radio
 * collections. The helpers build tracks from a few fields and join the file names or ids of a
 * sorted list into one string, so that a whole order is compared at once. The expected orders also
 * cover ties, missing values and the modified mark, which a sort must leave as it found it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/musiclist/ListSorting.h"
#include "library/collections/ListCollection.h"
#include "library/lists/LocalList.h"
#include "library/lists/OnlineList.h"

namespace {

LocalTrack Local(const char16_t* title, const char16_t* artist, const char16_t* album, std::uint16_t number,
                 std::int32_t durationMs, const char16_t* file) {
    LocalTrack track;
    track.tags.title = title;
    track.tags.artist = artist;
    track.tags.album = album;
    track.tags.trackNumber = number;
    track.tags.durationMs = durationMs;
    track.fileName = file;
    return track;
}

// Nothing separates the names, so an order reads clearly just because the tests use one-letter
// files.
std::u16string Files(const LocalList& list) {
    std::u16string out;
    for (const LocalTrack& track : list.Snapshot()) out += track.fileName;
    return out;
}

OnlineTrack Online(const char16_t* id, const char16_t* title, const char16_t* artist, const char16_t* album,
                   std::int16_t index) {
    OnlineTrack track;
    track.track.id = id;
    track.track.name = title;
    // An empty name leaves the artist list itself empty, which is the case the artist sort has to
    // handle, instead of adding an artist with an empty name.
    if (*artist) {
        IdName name;
        name.id = u"ar";
        name.name = artist;
        track.artists.push_back(name);
    }
    track.album.name = album;
    track.trackIndex = index;
    return track;
}

std::u16string Ids(const OnlineList& list) {
    std::u16string out;
    for (const OnlineTrack& track : list.Snapshot()) out += track.track.id;
    return out;
}

}  // namespace

TEST(ListSortingTest, TextsCompareWithoutCaseWithSlashesAlikeAndPrefixesFirst) {
    struct Case {
        std::u16string a, b;
        int result;
    };
    const std::vector<Case> cases = {
        {u"abc", u"ABC", 0},
        {u"a\\b", u"a/b", 0},
        {u"ab", u"abc", -1},
        {u"abc", u"ab", 1},
        {u"B", u"a", 1},
        // Folded letters are compared as lower case: '_' (0x5F) comes before 'a' but after 'Z'.
        {u"_", u"A", -1},
        {u"七", u"周", -1},
        {u"", u"", 0},
    };
    for (const Case& c : cases) {
        // Lengths are printed because a char16_t string has no output to a narrow stream.
        SCOPED_TRACE(testing::Message() << c.a.size() << " " << c.b.size() << " " << c.result);
        EXPECT_EQ(CompareTextNoCase(c.a, c.b), c.result);
        // Swapping the two texts must flip the sign, as a sort needs a consistent order; equal
        // texts give 0 both ways.
        EXPECT_EQ(CompareTextNoCase(c.b, c.a), -c.result);
    }
}

TEST(ListSortingTest, ALocalListSortsStablyByEachKeyAndKeepsItsModifiedMark) {
    struct Case {
        ListSortKey key;
        std::u16string order;
    };
    // Files a..e; equal keys keep the list's order.
    const std::vector<Case> cases = {
        {ListSortKey::Title, u"becda"},     // Alpha, apple (no case), beta, Beta, zeta
        {ListSortKey::Artist, u"dcaeb"},    // "" first, then A, b, b, Z
        {ListSortKey::Album, u"cdeba"},     // album X tracks 1, 2 then album Y tracks 1, 3, 7
        {ListSortKey::Duration, u"ebdac"},  // unknown (-1) first
    };
    for (const Case& c : cases) {
        // A new list for each key, because ties are expected in the order a to e. Under Duration,
        // b and d both have 200 and so stay b before d.
        LocalList list;
        {
            ByteLockGuard guard(list.Lock());
            list.PushBack(Local(u"zeta", u"b", u"Y", 7, 300, u"a"));
            list.PushBack(Local(u"Alpha", u"Z", u"Y", 3, 200, u"b"));
            list.PushBack(Local(u"beta", u"A", u"x", 1, 400, u"c"));
            list.PushBack(Local(u"Beta", u"", u"X", 2, 200, u"d"));
            list.PushBack(Local(u"apple", u"b", u"y", 1, -1, u"e"));
        }
        // Clears the mark after the adds, so that a sort that set it would be noticed.
        list.SetModified(false);
        SortLocalList(list, c.key);
        EXPECT_EQ(Files(list), c.order) << static_cast<int>(c.key);
        EXPECT_FALSE(list.IsModified());
        // Sorting again changes nothing: the sort is stable.
        SortLocalList(list, c.key);
        EXPECT_EQ(Files(list), c.order);
    }
}

TEST(ListSortingTest, OnlineTracksWithoutArtistsComeFirstAndAlbumsKeepTheirTrackOrder) {
    OnlineList list;
    {
        ByteLockGuard guard(list.Lock());
        list.PushBack(Online(u"1", u"b", u"Zed", u"B", 2));
        list.PushBack(Online(u"2", u"a", u"", u"A", 9));
        list.PushBack(Online(u"3", u"C", u"amy", u"B", 1));
        list.PushBack(Online(u"4", u"d", u"", u"a", 3));
    }
    // The opposite start to the local test: a mark that is already set must survive the sorts too.
    list.SetModified(true);
    SortOnlineList(list, ListSortKey::Artist);
    EXPECT_EQ(Ids(list), u"2431");
    // Starts from the order 2431. Albums A and a are equal, so track 3 goes before track 9 and
    // gives 42; album B then gives 31.
    SortOnlineList(list, ListSortKey::Album);
    EXPECT_EQ(Ids(list), u"4231");
    SortOnlineList(list, ListSortKey::Title);
    EXPECT_EQ(Ids(list), u"2134");
    EXPECT_TRUE(list.IsModified());

    ListCollection radios;
    for (const char16_t* name : {u"摇滚", u"Jazz", u"blues"}) {
        ListRef ref;
        ref.kind = LIST_KIND_ELEMENT_RADIO;
        ref.name = name;
        ref.data = std::u16string(name) + u".radio";
        radios.AddUnique(ref);
    }
    SortRadios(radios, ListSortKey::Artist);  // radios sort by name only
    // By name this one would be last, so finding it first shows that the Artist key moved nothing.
    EXPECT_EQ(radios.GetAt(0).name, u"摇滚");
    SortRadios(radios, ListSortKey::Title);
    // Case is ignored here: by plain character codes the capital J of Jazz would come before the b
    // of blues.
    EXPECT_EQ(radios.GetAt(0).name, u"blues");
    EXPECT_EQ(radios.GetAt(1).name, u"Jazz");
    EXPECT_EQ(radios.GetAt(2).name, u"摇滚");
}
