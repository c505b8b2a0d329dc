#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "engine/pcm/PcmRing.h"

namespace {

struct CapacityCase {
    PcmFormat format;
    std::uint32_t capacity;
};

class RingCapacity : public ::testing::TestWithParam<CapacityCase> {};

// One second of the format, a whole number of frames.
TEST_P(RingCapacity, HoldsOneSecond) {
    PcmRing ring;
    ASSERT_TRUE(ring.Configure(GetParam().format));
    EXPECT_EQ(ring.GetCapacity(), GetParam().capacity);
    EXPECT_EQ(ring.FreeSpace(), GetParam().capacity);
    EXPECT_EQ(ring.GetConsumed(), -1);
}

INSTANTIATE_TEST_SUITE_P(Formats, RingCapacity,
                         ::testing::Values(CapacityCase{{44100, 2, 16}, 176400}, CapacityCase{{22050, 1, 8}, 22050},
                                           CapacityCase{{48000, 6, 24}, 864000},
                                           CapacityCase{{48000, 2, -32}, 384000}));

TEST(PcmRing, RefusesFormatsWithoutBytesOrTooLarge) {
    PcmRing ring;
    EXPECT_FALSE(ring.Configure({0, 2, 16}));
    EXPECT_FALSE(ring.Configure({44100, 0, 16}));
    EXPECT_FALSE(ring.Configure({44100, 2, 0}));
    // A damaged header's rate must not become a gigabyte ring.
    EXPECT_FALSE(ring.Configure({2000000000, 8, 32}));
    EXPECT_FALSE(ring.HasStorage());
    std::uint8_t byte = 0;
    EXPECT_EQ(ring.Write(&byte, 1), 0u);
    EXPECT_EQ(ring.Read(&byte, 1), 0u);
    EXPECT_EQ(ring.GetFill(), 0u);
}

TEST(PcmRing, ReadsWholeFramesAcrossTheWrap) {
    PcmRing ring;
    ASSERT_TRUE(ring.Configure({1000, 2, 16}));  // 4000 bytes
    std::vector<std::uint8_t> in(3000);
    std::iota(in.begin(), in.end(), 0);
    ASSERT_EQ(ring.Write(in.data(), 3000), 3000u);
    std::vector<std::uint8_t> out(4000);
    // 7 bytes of a 4-byte frame give one frame.
    EXPECT_EQ(ring.Read(out.data(), 7), 4u);
    EXPECT_EQ(ring.Read(out.data(), 2996), 2996u);
    // The next write wraps at the end of the storage; only the free space is taken.
    std::vector<std::uint8_t> second(5000);
    std::iota(second.begin(), second.end(), 7);
    EXPECT_EQ(ring.Write(second.data(), 5000), 4000u);
    EXPECT_EQ(ring.FreeSpace(), 0u);
    ASSERT_EQ(ring.Read(out.data(), 4000), 4000u);
    EXPECT_EQ(0, std::memcmp(out.data(), second.data(), 4000));
}

// A write in place gets only free room that lies in one piece behind the held bytes.
TEST(PcmRing, WritesInPlaceOnlyWhereTheFreeRoomDoesNotWrap) {
    PcmRing ring;
    ASSERT_TRUE(ring.Configure({1000, 2, 16}));  // 4000 bytes
    std::vector<std::uint8_t> in(3000, 1);
    ASSERT_EQ(ring.Write(in.data(), 3000), 3000u);
    std::vector<std::uint8_t> out(4000);
    ASSERT_EQ(ring.Read(out.data(), 2000), 2000u);
    // 3000 bytes free, but split by the end of the storage: in place only up to the end.
    EXPECT_EQ(ring.BeginWrite(1001), nullptr);
    std::uint8_t* room = ring.BeginWrite(1000);
    ASSERT_NE(room, nullptr);
    std::memset(room, 2, 1000);
    ring.CommitWrite(1000);
    EXPECT_EQ(ring.GetFill(), 2000u);
    // Then the room from the start of the storage, up to what is free.
    EXPECT_EQ(ring.BeginWrite(2001), nullptr);
    ASSERT_NE(ring.BeginWrite(2000), nullptr);
    ASSERT_EQ(ring.Read(out.data(), 2000), 2000u);
    EXPECT_EQ(out[999], 1);
    EXPECT_EQ(out[1000], 2);
    EXPECT_EQ(out[1999], 2);
}

// A seek of the mixing ring with a second still queued keeps the old position until that second
// has been read, then jumps to the sought position plus what was read beyond the marker.
TEST(PcmRing, PositionMarkerAppliesOnceTheQueuedAudioIsRead) {
    PcmRing ring;
    const PcmFormat mix{48000, 2, -32};
    ASSERT_TRUE(ring.Configure(mix));
    ring.Reset();
    std::vector<std::uint8_t> second(384000, 0);
    ASSERT_EQ(ring.Write(second.data(), 384000), 384000u);
    ring.MarkPosition(30.0);
    std::vector<std::uint8_t> out(384000);
    ASSERT_EQ(ring.Read(out.data(), 192000), 192000u);
    EXPECT_DOUBLE_EQ(ring.GetPositionSeconds(), 0.5);
    ASSERT_EQ(ring.Write(second.data(), 192000), 192000u);
    // 192000 up to the marker, then 96000 beyond it.
    ASSERT_EQ(ring.Read(out.data(), 288000), 288000u);
    EXPECT_DOUBLE_EQ(ring.GetPositionSeconds(), 30.25);
    // An empty ring takes a position at once and forgets any marker.
    ASSERT_EQ(ring.Read(out.data(), 384000), 96000u);
    ring.MarkPosition(12.5);
    EXPECT_DOUBLE_EQ(ring.GetPositionSeconds(), 12.5);
}

TEST(PcmRing, ResetEmptiesAndCountsFromZero) {
    PcmRing ring;
    ASSERT_TRUE(ring.Configure({8000, 1, 8}));
    std::uint8_t bytes[100] = {};
    ring.Write(bytes, 100);
    ring.MarkEndOfInput();
    ring.MarkPosition(3.0);
    ring.Reset();
    EXPECT_EQ(ring.GetFill(), 0u);
    EXPECT_FALSE(ring.IsEndOfInput());
    EXPECT_EQ(ring.GetConsumed(), 0);
    ring.Write(bytes, 100);
    ring.Read(bytes, 100);
    EXPECT_EQ(ring.GetConsumed(), 100);  // the marker went with the reset
}

}  // namespace
