#include <gtest/gtest.h>

#include "library/tags/ReadTags.h"
#include "library/tags/TagExtrasSink.h"
#include "library/tags/TrackInfo.h"
#include "tests/support/SyncSearchCases.h"

namespace {

// A large file that holds no tags and no audio gets an empty record after a bounded read.
TEST(TagReadBounds, ALargeFileOfNothingIsGivenUpAfterABoundedRead) {
    for (const SyncSearchCase& c : SyncSearchCases()) {
        const auto stream = c.MakeStream();
        TrackInfo info;
        TagExtrasSink sink;
        ReadTagsFromStream(*stream, c.path, &info, &sink);
        EXPECT_LT(stream->BytesRead(), kSyncSearchReadCap) << c.name;
        EXPECT_TRUE(info.title.empty()) << c.name;
    }
}

}  // namespace
