#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "app/hub/CopyDataIds.h"
#include "app/hub/CopyDataText.h"
#include "platform/Clock.h"
#include "platform/Endpoints.h"
#include "platform/Messages.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/support/PlayerDesktop.h"
#include "tests/support/WavWriter.h"

// The hotkeys and media keys of the real player on a real X desktop (Xvfb, openbox binding no
// keys, xcompmgr): xdotool presses them with NumLock off and on and the ALSA file device hears
// the player pause, play, step and stop; a hotkey another client holds stays with that client.
// A messenger's window published by this test receives the now-playing line as it changes.
// Every wait is a bounded hang guard that keeps this process's messages running.
namespace {

// The player's default play / pause hotkey, as xdotool presses it. It must be one that reaches a
// program: an X server that switches consoles keeps Ctrl+Alt+F1 .. F12 to itself.
constexpr const char* kPlayPauseKeys = "ctrl+alt+5";

// What the device receives of the two files at volume 1.0 (the output's gain at full volume leaves
// -2000 one step short), and of nothing playing.
const std::string kA = "1000", kB = "-1999", kSilence = "0";

// The tracks outlast every wait of the test, so that a track's own end never passes for a pause
// or a stop; a pause is heard within a bound far below the tracks' length.
constexpr std::uint32_t kTrackSeconds = 150;
constexpr int kPauseHeardWithinMs = 20000;

// A messenger's window: every block it receives, as text.
struct FakeMessenger {
    FakeMessenger() {
        handle = platform::CreateMessageWindow([this](platform::WindowHandle, std::uint32_t message,
                                                      std::uintptr_t, std::intptr_t lParam) -> std::intptr_t {
            if (message != platform::WM_COPYDATA) return 0;
            const auto* record = reinterpret_cast<const platform::CopyDataRecord*>(lParam);
            if (record->code != COPYDATA_MSN_NOW_PLAYING) return 0;
            // The whole block is UTF-16 with one terminating zero at its end.
            const bool terminated = record->size >= 2 && record->size % 2 == 0 &&
                                    static_cast<const char*>(record->data)[record->size - 1] == 0 &&
                                    static_cast<const char*>(record->data)[record->size - 2] == 0;
            const std::u16string text = ReadCopyDataText(record->data, record->size);
            lines.push_back(terminated && (text.size() + 1) * 2 == record->size ? text : u"(bad block)");
            return 1;
        });
    }
    ~FakeMessenger() { platform::DestroyMessageWindow(handle); }
    platform::WindowHandle handle = platform::kNoWindow;
    std::vector<std::u16string> lines;
};

class HotkeysDesktopTest : public PlayerDesktop {
protected:
    HotkeysDesktopTest() : PlayerDesktop({"setxkbmap"}) {}
    void SetUp() override {
        PlayerDesktop::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        env_.Set("XDG_RUNTIME_DIR", dir_.path());
        a_ = dir_.Write("Alpha.wav", MakeConstantWav(1000, kTrackSeconds));
        b_ = dir_.Write("Beta.wav", MakeConstantWav(-2000, kTrackSeconds));
        WriteConfig(
            R"({"version": 4096, "audio_volume": 1.0, "layout": {"00v": false, "01v": false, "04v": false}})");
        UseFileDevice();
    }
    void Key(const std::string& keys) { ASSERT_EQ(Xdotool({"key", keys}), 0) << keys; }

    ScopedEnv env_;
    std::string a_, b_;
};

TEST_F(HotkeysDesktopTest,
       TheDefaultHotkeysAndTheMediaKeysControlPlaybackWhateverNumLockAndAHeldKeyStaysHeld) {
    FakeMessenger messenger;
    ASSERT_TRUE(platform::PublishWindow(messenger.handle, "MsnMsgrUIManager", ""));
    // Another client holds Ctrl+Alt+Down (volume down) before the player starts.
    auto holder = Start({std::string(KELVARO_BIN_DIR) + "/GlobalKeyHolder", "0x28", "ctrl", "alt"});
    ASSERT_TRUE(holder->WaitForOutput("held", false)) << holder->Stdout() << holder->Stderr();

    auto player = StartPlayer({a_});
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << Report(*player);
    ASSERT_TRUE(WaitHeard(kA)) << LastHeard(raw_);
    EXPECT_TRUE(player->WaitForOutput("hotkey 4 (CTRL + ALT + ↓ (下)) is held by another program", true))
        << player->Stderr();

    // NumLock off, then on: the play / pause hotkey and the play key pause and play.
    for (const bool numLock : {false, true}) {
        SCOPED_TRACE(numLock ? "NumLock on" : "NumLock off");
        if (numLock) Key("Num_Lock");
        Key(kPlayPauseKeys);
        ASSERT_TRUE(WaitFor([&] { return LastHeard(raw_) == kSilence; }, kPauseHeardWithinMs))
            << LastHeard(raw_);
        Key("XF86AudioPlay");
        ASSERT_TRUE(WaitHeard(kA)) << LastHeard(raw_);
    }

    // A second file makes a list of two: previous and next, by hotkey and by media key.
    auto second = StartPlayer({b_});
    EXPECT_EQ(second->Wait(60000), std::optional<int>(255)) << second->Stderr();
    ASSERT_TRUE(WaitHeard(kB)) << LastHeard(raw_);
    Key("ctrl+alt+Left");
    ASSERT_TRUE(WaitHeard(kA)) << LastHeard(raw_);
    Key("XF86AudioNext");
    ASSERT_TRUE(WaitHeard(kB)) << LastHeard(raw_);
    Key("Num_Lock");  // off again
    Key("XF86AudioPrev");
    ASSERT_TRUE(WaitHeard(kA)) << LastHeard(raw_);
    Key("ctrl+alt+Right");
    ASSERT_TRUE(WaitHeard(kB)) << LastHeard(raw_);

    // The held key goes to its holder; the player's volume stays where it was.
    Key("ctrl+alt+Down");
    EXPECT_TRUE(holder->WaitForOutput("pressed", false)) << holder->Stdout();
    EXPECT_EQ(LastHeard(raw_), kB);

    // The messenger heard each track; the stop key stops and empties its line.
    const std::u16string playingBeta = uR"(KELVARO\0Music\01\0{0}\0Beta\0 - KELVARO\0\0WMContentID\0)";
    EXPECT_TRUE(WaitFor([&] { return !messenger.lines.empty() && messenger.lines.back() == playingBeta; }));
    Key("XF86AudioStop");
    ASSERT_TRUE(WaitHeard(kSilence)) << LastHeard(raw_);
    const std::u16string clearing = uR"(\0Music\00\0{0}\0\0\0\0\0)";
    EXPECT_TRUE(WaitFor([&] { return !messenger.lines.empty() && messenger.lines.back() == clearing; }));
    const auto has = [&](const std::u16string& line) {
        return std::find(messenger.lines.begin(), messenger.lines.end(), line) != messenger.lines.end();
    };
    EXPECT_TRUE(has(uR"(KELVARO\0Music\01\0{0}\0Alpha\0 - KELVARO\0\0WMContentID\0)"));
    EXPECT_FALSE(has(u"(bad block)"));

    // The exit button ends the program, which clears the line once more on its way out.
    const std::size_t before = messenger.lines.size();
    ClickAt(kExitX, kExitY);
    EXPECT_TRUE(WaitFor([&] { return player->Wait(0).has_value(); }));
    EXPECT_EQ(player->Wait(0), std::optional<int>(0)) << player->Stderr();
    ASSERT_GT(messenger.lines.size(), before);
    EXPECT_EQ(messenger.lines.back(), clearing);
    holder->Signal(SIGTERM);
    EXPECT_EQ(holder->Wait(), std::optional<int>(0));
}

// Combinations with Shift captured in the options window, on a US keyboard map set here (Shift
// with a digit or the minus key types a sign, which is not the key): each is stored, named and
// grabbed, so that pressed anywhere it pauses and plays.
TEST_F(HotkeysDesktopTest, ShiftedCombinationsAreCapturedStoredAndGrabbed) {
    ASSERT_EQ(desktop_->Run({"setxkbmap", "us"}), 0);
    auto player = StartPlayer({a_});
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << Report(*player);
    ASSERT_TRUE(WaitHeard(kA)) << LastHeard(raw_);
    std::int32_t x = 0, y = 0;
    ASSERT_TRUE(OpenOptionsFromTheMainMenu(x, y));
    ClickAt(x + 50, y + 30 + 22 * 5 + 11);  // the hotkeys page
    platform::SleepMs(400);

    struct Case {
        const char* keys;
        std::int64_t stored;
    } const cases[] = {
        {"ctrl+shift+1", 0x60000031},
        {"ctrl+shift+2", 0x60000032},
        {"ctrl+alt+shift+1", 0x70000031},
        {"ctrl+shift+minus", 0x600000BD},
    };
    // The row of "播放 / 暂停": its key box and its reset button.
    const std::int32_t rowX = x + 100 + 22, rowY = y + 85, rowW = 360, rowH = 30;
    const std::int32_t boxX = x + 100 + 82 + 100, boxY = y + 92 + 7;
    // The row shows a capture once it stands still (a capture still waiting sweeps across the box)
    // and differs from what it showed before.
    const auto showsNew = [&](const std::vector<std::uint32_t>& before) {
        return WaitFor(
            [&] {
                const auto first = ScreenArea(rowX, rowY, rowW, rowH);
                platform::SleepMs(200);
                return !first.empty() && first == ScreenArea(rowX, rowY, rowW, rowH) && first != before;
            },
            15000);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // The key box captures the combination. xdotool lets go of the modifiers right after the
        // key, and on a loaded machine before the player handles it: the capture must take the
        // modifiers the key went down with.
        PointerAt(boxX, boxY);
        const auto before = SettledArea(rowX, rowY, rowW, rowH);
        ClickAt(boxX, boxY);
        platform::SleepMs(300);
        Key(c.keys);
        ASSERT_TRUE(showsNew(before));
        KeepSettledArea(rowX, rowY, rowW, rowH, std::string("hotkey-") + c.keys + ".png");
        // Pressed again it is the player's hotkey: it pauses, and once more it plays.
        Key(c.keys);
        ASSERT_TRUE(WaitFor([&] { return LastHeard(raw_) == kSilence; }, kPauseHeardWithinMs)) << LastHeard(raw_);
        Key(c.keys);
        ASSERT_TRUE(WaitHeard(kA)) << LastHeard(raw_);
    }
    // The last one is what the settings keep.
    ClickAt(kExitX, kExitY);
    ASSERT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
    const std::string config = ReadWholeFile(dir_.File("data/KELVARO/SYSTEM/CONFIG"));
    EXPECT_NE(config.find("\"define\":[" + std::to_string(cases[3].stored) + ","), std::string::npos) << config;
}

}  // namespace
