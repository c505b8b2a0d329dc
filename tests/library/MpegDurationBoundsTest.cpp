#include <gtest/gtest.h>

#include <string>

#include "core/services/ServiceState.h"
#include "library/tags/ReadTags.h"
#include "library/tags/TagExtrasSink.h"
#include "library/tags/TrackInfo.h"
#include "tests/support/LargeSyntheticStream.h"

// The length of an MPEG audio file comes from mpg123, which looks for the first frame as far as
// a file goes (behind a RIFF head it walks the chunks to the data): a list fill must not read a
// large file of nothing whole for it.

namespace {

constexpr std::int64_t kStreamBytes = std::int64_t{256} << 20;
constexpr std::int64_t kReadCap = std::int64_t{4} << 20;

TEST(MpegDurationBounds, ALargeMp3OfNothingGetsNoLengthAfterABoundedRead) {
    using F = LargeSyntheticStream::Filler;
    const struct {
        const char* name;
        std::string head;
        F filler;
    } cases[] = {
        {"a WAVE head and zeros", std::string("RIFF\xF0\xFF\xFF\xFFWAVE", 12), F::Zeros},
        {"a WAVE head and random bytes", std::string("RIFF\xF0\xFF\xFF\xFFWAVE", 12), F::Random},
        {"zeros", "", F::Zeros},
        {"random bytes", "", F::Random},
    };
    for (const auto& c : cases) {
        LargeSyntheticStream stream(c.head, c.filler, kStreamBytes);
        TrackInfo info;
        TagExtrasSink sink;
        ReadTagsFromStream(stream, u"/music/large.mp3", &info, &sink);
        EXPECT_LT(stream.BytesRead(), kReadCap) << c.name;
        EXPECT_LE(info.durationMs, 0) << c.name;
    }
}

TEST(MpegDurationBounds, TheProgramsStopEndsTheSearchAtOnce) {
    LargeSyntheticStream stream(std::string("RIFF\xF0\xFF\xFF\xFFWAVE", 12), LargeSyntheticStream::Filler::Zeros,
                                kStreamBytes);
    AbortMediaReads(true);
    TrackInfo info;
    TagExtrasSink sink;
    ReadTagsFromStream(stream, u"/music/large.mp3", &info, &sink);
    AbortMediaReads(false);
    EXPECT_LT(stream.BytesRead(), 256 << 10);
}

}  // namespace
