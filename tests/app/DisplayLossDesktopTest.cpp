#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "tests/support/PlayerDesktop.h"
#include "tests/support/WavWriter.h"

// The X server ends under a running player (the session ends, the display dies): the player
// takes that for the end of the session, as it takes SIGTERM. It saves its settings and lists,
// stops its threads and ends with status 0 (not Qt's exit status 1, not the crash handler's
// abort, not a hang in exit's handlers), and the single-instance lock is free for the next
// start. Every wait is a hang guard stepped by what the player does.
namespace {

class DisplayLossDesktopTest : public PlayerDesktop {
protected:
    void SetUp() override {
        PlayerDesktop::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        WriteConfig(R"({"version": 4096, "audio_volume": 1.0})");
        UseFileDevice();
        config_ = dir_.File("data/KELVARO/SYSTEM/CONFIG");
    }

    // Ends the X server under the player; its exit status once it has ended by itself.
    std::optional<int> EndTheDisplayUnder(ChildProcess& player) {
        desktop_->EndServer();
        return player.Wait(kWaitMs);
    }

    // A start after the end takes the lock as the first instance, and then finds no display
    // (status 1); while the lock were held it would hand its argument over (status 255). It is
    // pointed at a display no server can have: the ended server's number is free again, and the
    // next Xvfb that another test starts meanwhile takes the lowest free one.
    void ExpectTheLockFree() {
        auto next = StartPlayer({}, {{"DISPLAY", kNoSuchDisplay}});
        EXPECT_EQ(next->Wait(kWaitMs), std::optional<int>(1)) << next->Stderr();
    }

    std::string config_;
};

TEST_F(DisplayLossDesktopTest, AnIdlePlayerSavesAndEnds) {
    auto player = StartPlayer();
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << Report(*player);
    // What the end writes, gone before it: it must come back.
    std::filesystem::remove(config_);

    const std::optional<int> status = EndTheDisplayUnder(*player);
    ASSERT_TRUE(status.has_value()) << "still running after the display went away\n" << Report(*player);
    EXPECT_EQ(*status, 0) << player->Stderr();
    EXPECT_TRUE(std::filesystem::exists(config_)) << "the settings were not saved\n" << player->Stderr();
    ExpectTheLockFree();
}

TEST_F(DisplayLossDesktopTest, APlayingPlayerSavesItsListAndEnds) {
    const std::string song = dir_.Write("song.wav", MakeConstantWav(1000));
    auto player = StartPlayer({song});
    ASSERT_TRUE(WaitHeard("1000")) << LastHeard(raw_) << Report(*player);
    std::filesystem::remove(config_);

    const std::optional<int> status = EndTheDisplayUnder(*player);
    ASSERT_TRUE(status.has_value()) << "still running after the display went away\n" << Report(*player);
    EXPECT_EQ(*status, 0) << player->Stderr();
    EXPECT_TRUE(std::filesystem::exists(config_)) << "the settings were not saved\n" << player->Stderr();
    const std::string list = ReadWholeFile(dir_.File("data/KELVARO/LOCAL/audition.locallist"));
    EXPECT_NE(list.find("song.wav"), std::string::npos) << list;
    ExpectTheLockFree();
}

// A background playback run on the display, its host still answering: the display's end alone
// ends the run. The host reports the player's exit status once the player has ended.
TEST_F(DisplayLossDesktopTest, ABackgroundPlaybackRunEnds) {
    TestService service(dir_.File("service/"));
    ASSERT_TRUE(service.running());
    std::ofstream(service.filesFolder() + "tr77.wav", std::ios::binary) << MakeConstantWav(1000);
    auto host = Start({std::string(KELVARO_BIN_DIR) + "/FakeShellHost", std::string(KELVARO_BIN_DIR) + "/kelvaro",
                       "4790", "tr77"},
                      {{"KELVARO_API_BASE", service.base()}});
    ASSERT_TRUE(host->WaitForOutput("now_playing", false, kWaitMs)) << host->Stdout() << host->Stderr();
    ASSERT_TRUE(WaitFor([&] {
        const std::string heard = LastHeard(raw_);
        return heard != "nothing" && heard != "0";
    })) << LastHeard(raw_) << host->Stdout();

    desktop_->EndServer();
    // The host gives up on a player that runs on for 100 s; it then says "gave up".
    ASSERT_TRUE(host->WaitForOutput("exited ", false, 110000)) << host->Stdout() << host->Stderr();
    EXPECT_NE(host->Stdout().find("exited 0\n"), std::string::npos) << host->Stdout() << host->Stderr();
}

}  // namespace
