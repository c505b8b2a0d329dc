#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>

#include "app/hub/CopyDataText.h"
#include "app/startup/SingleInstance.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

TEST(SingleInstance, ArgumentsAreMadeAbsoluteBeforeTheyLeave) {
    struct Case {
        const char* argument;
        const char* cwd;
        std::u16string expected;
    } cases[] = {
        {"some/relative/path.mp3", "/home/u", u"/home/u/some/relative/path.mp3"},
        {"./a.flac", "/home/u/", u"/home/u/a.flac"},
        {"/abs/b.ape", "/home/u", u"/abs/b.ape"},
        {"http://host/x.mp3", "/home/u", u"http://host/x.mp3"},
        {"/shellapp=12345", "/home/u", u"/shellapp=12345"},
        {"\xe6\xad\x8c.mp3", "/m", u"/m/\u6b4c.mp3"},
    };
    for (const auto& c : cases) EXPECT_EQ(MakeArgumentAbsolute(c.argument, c.cwd), c.expected) << c.argument;
}

TEST(SingleInstance, ShellAppPrefixIgnoresAsciiCase) {
    EXPECT_TRUE(IsShellAppArgument(u"/SHELLAPP=1"));
    EXPECT_TRUE(IsShellAppArgument(u"/shellapp="));
    EXPECT_FALSE(IsShellAppArgument(u"/shellapp"));
    EXPECT_FALSE(IsShellAppArgument(u"shellapp=1"));
}

TEST(SingleInstance, CopyDataTextEndsAtItsZeroOrItsSize) {
    const auto block = MakeCopyDataText(u"/a/\u4e2d");
    EXPECT_EQ(block.size(), 5u * 2u);
    EXPECT_EQ(ReadCopyDataText(block.data(), block.size()), u"/a/\u4e2d");
    // No terminating zero: the text ends with the block; an odd last byte is no unit.
    EXPECT_EQ(ReadCopyDataText(block.data(), 7), u"/a/");
    EXPECT_EQ(ReadCopyDataText(nullptr, 8), u"");
}

namespace {

// Two real player processes sharing one private runtime folder.
class TwoInstances : public ::testing::Test {
protected:
    std::map<std::string, std::string> Env() const {
        return {{"XDG_RUNTIME_DIR", runtime_.path()},
                {"XDG_DATA_HOME", data_.path()},
                {"QT_QPA_PLATFORM", "offscreen"},
                {"KELVARO_API_BASE", ""},
                // No sound device, whatever the machine has: the output plays into nothing.
                {"ALSA_CONFIG_PATH", "/dev/null"}};
    }
    std::string Player() const { return std::string(KELVARO_BIN_DIR) + "/kelvaro"; }

    // Starts the first instance and waits until its hub can be found.
    std::unique_ptr<ChildProcess> StartFirst() {
        auto first = std::make_unique<ChildProcess>(ChildProcess::Options{.args = {Player()}, .env = Env()});
        setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
        for (int i = 0; i < 3000 && !FindRunningInstance(); ++i) usleep(10000);
        EXPECT_TRUE(FindRunningInstance().has_value()) << first->Stderr();
        return first;
    }

    TempDir runtime_, data_, work_;
};

}  // namespace

TEST_F(TwoInstances, SecondStartHandsItsPathToTheFirstAndExits255) {
    auto first = StartFirst();
    ChildProcess second({.args = {Player(), "some/relative/path.mp3"}, .env = Env(), .workingFolder = work_.path()});
    EXPECT_EQ(second.Wait(), 255) << second.Stderr();
    EXPECT_TRUE(first->WaitForOutput("cannot play " + work_.path() + "some/relative/path.mp3", true)) << first->Stderr();

    // Without an argument the second start only brings the first forward.
    ChildProcess third({.args = {Player()}, .env = Env()});
    EXPECT_EQ(third.Wait(), 255);

    first->Signal(SIGTERM);
    EXPECT_EQ(first->Wait(), 0) << first->Stderr();
    EXPECT_EQ(first->Stderr().find("cannot play", first->Stderr().find("path.mp3") + 1), std::string::npos);
}

TEST_F(TwoInstances, AfterTheFirstEndsTheNextStartRunsItself) {
    auto first = StartFirst();
    first->Signal(SIGTERM);
    ASSERT_EQ(first->Wait(), 0);
    ChildProcess next({.args = {Player(), "/x/y.mp3"}, .env = Env()});
    // It becomes the first instance and tries the path itself (there is no such file, so the list
    // ends at once and the program with it).
    EXPECT_TRUE(next.WaitForOutput("cannot play /x/y.mp3", true)) << next.Stderr();
    next.Signal(SIGTERM);
    EXPECT_EQ(next.Wait(), 0);
}
