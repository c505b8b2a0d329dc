/*
 * Checks facts about the running system against properties that hold on different machines, since
 * the real folder and adapter values can't be known beforehand. The data folder and composition
 * tests change process-wide state and put it back at their end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/text/TextConvert.h"
#include "core/util/AdapterMac.h"
#include "core/util/FileOps.h"
#include "core/util/SystemInfo.h"
#include "platform/window/NativeWindowTesting.h"
#include "tests/support/TempDir.h"

TEST(SystemInfo, FoldersEndWithASlash) {
    const std::u16string program = GetProgramFolder();
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(program.back(), u'/');
    EXPECT_TRUE(IsDirectory(program));
    // Ties the program folder to the test binary's own name, so renaming that binary breaks this
    // check.
    EXPECT_TRUE(std::filesystem::exists(WideToUtf8(program) + "kelvaro_core_tests"));

    TempDir dir;
    const std::string data = dir.File("data home");
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    EXPECT_EQ(GetAppDataFolder(), Utf8ToWide(data + "/"));
    EXPECT_TRUE(IsDirectory(GetAppDataFolder()));  // made when missing
    if (old) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

// Composition is asked anew at each call: a compositor that ends or starts is seen at once.
TEST(SystemInfo, CompositionFollowsTheDesktop) {
    static_assert(IsVistaOrLater());
    platform::UseFakeWindowsForTesting(true);
    // Going back to true catches a value that was cached at an earlier call.
    for (const bool on : {true, false, true}) {
        platform::SetFakeComposition(on);
        EXPECT_EQ(IsCompositionEnabled(), on);
    }
    platform::UseFakeWindowsForTesting(false);
}

TEST(ReadAdapterMac, OneAddressOrZeros) {
    std::array<std::uint8_t, 6> first{}, second{};
    // Different start contents prove that the call writes the array even when it finds no address:
    // untouched bytes would stay 0xEE and differ from first.
    second.fill(0xEE);
    const int count = ReadAdapterMac(first);
    EXPECT_EQ(ReadAdapterMac(second), count);
    EXPECT_EQ(first, second);
    ASSERT_TRUE(count == 0 || count == 1);
    const bool allZero = first == std::array<std::uint8_t, 6>{};
    EXPECT_EQ(allZero, count == 0);
}
