#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/tray/TrayIconTesting.h"
#include "tests/support/OffscreenGui.h"

namespace {

// The icon is the program's own picture, not the plain square that stands in when it cannot be
// read.
TEST(TrayIconPicture, IsTheProgramsIconResource) {
    ASSERT_TRUE(EnsureOffscreenGuiApplication());
    int width = 0;
    int height = 0;
    const std::vector<std::uint32_t> pixels = platform::ProgramIconPixelsForTesting(width, height);
    ASSERT_EQ(16, width);
    ASSERT_EQ(16, height);
    ASSERT_EQ(pixels.size(), 256u);
    const std::uint32_t standIn = 0xFF3080E0u;
    EXPECT_FALSE(std::all_of(pixels.begin(), pixels.end(), [&](std::uint32_t p) { return p == standIn; }));
    EXPECT_FALSE(std::all_of(pixels.begin(), pixels.end(), [&](std::uint32_t p) { return p == pixels[0]; }))
        << "a picture of one colour";
}

}  // namespace
