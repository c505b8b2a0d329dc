/*
 * Checks that time points become whole seconds, with fractions cut off and times before the epoch
 * held at 0.
 */
#include <gtest/gtest.h>

#include "core/util/UnixTime.h"

TEST(UnixTime, SecondsSinceTheEpochAndZeroBeforeIt) {
    using namespace std::chrono;
    const system_clock::time_point epoch{};
    EXPECT_EQ(UnixTimeAt(epoch), 0u);
    // Converted without that floor, -5 would wrap to 4294967291.
    EXPECT_EQ(UnixTimeAt(epoch - seconds(5)), 0u);
    EXPECT_EQ(UnixTimeAt(epoch + milliseconds(999)), 0u);
    EXPECT_EQ(UnixTimeAt(epoch + seconds(1700000000) + milliseconds(900)), 1700000000u);
    // Past 2038 the unsigned 32-bit value still counts on.
    EXPECT_EQ(UnixTimeAt(epoch + seconds(3000000000LL)), 3000000000u);
    EXPECT_GT(GetUnixTime(), 1700000000u);
}
