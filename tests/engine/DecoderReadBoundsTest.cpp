#include <gtest/gtest.h>

#include "engine/decoders/CodecType.h"
#include "engine/decoders/DecoderFactory.h"
#include "tests/support/SyncSearchCases.h"

namespace {

// The factory builds no decoder for a large file that holds no audio, and it and the decoders it
// tries give up after a bounded read.
TEST(DecoderReadBounds, ALargeFileOfNothingIsRefusedAfterABoundedRead) {
    for (const SyncSearchCase& c : SyncSearchCases()) {
        const auto stream = c.MakeStream();
        StreamInfo info;
        DecoderSlot slot;
        slot.info = &info;
        const bool built = CreateDecoder(stream.get(), slot, CodecTypeFromExtension(c.path));
        if (!c.headIsMagic) EXPECT_FALSE(built) << c.name;
        EXPECT_LT(stream->BytesRead(), kSyncSearchReadCap) << c.name;
    }
}

}  // namespace
