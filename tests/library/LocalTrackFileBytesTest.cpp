#include <gtest/gtest.h>

#include <string>

#include "core/json/JsonDocument.h"
#include "core/text/TextConvert.h"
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

// A path whose name is not UTF-8 is written twice (as shown and exactly): the count still holds
// what is written, whatever its bytes read as.
TEST(LocalTrackFileBytes, PathsThatAreNoUtf8AreCountedWhole) {
    const std::string names[] = {
        "/m/\xb3\xc2\xde\xc8\xd1\xb8.wav",                  // GBK: shown as three characters
        "/m/\x81\x30\x81\x30\x81\x30.wav",                  // GB18030 four-byte sequences
        "/m/%\xff%\xfe\\\"\x01.wav",                        // "%", quotes, controls beside bytes
        "/m/\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1.wav",  // ideographic spaces
    };
    for (const std::string& name : names) {
        LocalTrack track;
        track.fileName = NameBytesToWide(name);
        track.lyric = track.fileName;
        track.artistPicture = track.fileName;
        Json::Value out;
        track.ToJson(out);
        const std::int64_t written =
            static_cast<std::int64_t>(JsonToCompactText(out).size()) + 1;  // and the comma
        EXPECT_LE(written, LocalTrackFileBytes(track)) << name;
    }
}
