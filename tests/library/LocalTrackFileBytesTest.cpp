#include <gtest/gtest.h>

#include <string>

#include "library/lists/LocalTrackFileBytes.h"
#include "library/tracks/LocalTrack.h"

TEST(LocalTrackFileBytes, EachUnitCountsAsItsWidestWrittenForm) {
    LocalTrack empty;
    const std::int64_t base = LocalTrackFileBytes(empty);
    struct Case {
        std::u16string text;
        std::int64_t bytes;
    } cases[] = {
        {u"abc", 3},
        {u"\t\x1f", 12},             // control characters as \u00XX
        {u"\"\\", 4},                // escaped quote and backslash
        {u"\u00e9\u07ff", 4},        // two bytes each
        {u"\u0800\u5468\uffff", 9},  // three bytes each
        {u"\U0001F3B5", 6},          // each surrogate counted at three
        {u"周杰伦 - 晴天", 9 + 3 + 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
        LocalTrack track;
        track.tags.title = c.text;
        EXPECT_EQ(LocalTrackFileBytes(track) - base, c.bytes);
        track.tags.title.clear();
        track.artistPicture = c.text;
        EXPECT_EQ(LocalTrackFileBytes(track) - base, c.bytes);
    }
}
