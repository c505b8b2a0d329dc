#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/hub/CopyDataIds.h"
#include "app/hub/CopyDataText.h"
#include "platform/Clock.h"
#include "platform/Endpoints.h"
#include "platform/Messages.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbDesktop.h"

// The hotkeys and media keys of the real player on a real X desktop (Xvfb, openbox binding no
// keys, xcompmgr): xdotool presses them with NumLock off and on and the ALSA file device hears
// the player pause, play, step and stop; a hotkey another client holds stays with that client.
// A messenger's window published by this test receives the now-playing line as it changes.
// Every wait is a bounded hang guard that keeps this process's messages running.
namespace {

// 30 s of stereo 16-bit PCM at 48 kHz, every sample the same value.
std::string ConstantWav(std::int16_t value) {
    const std::uint32_t frames = 48000 * 30;
    std::string data;
    data.reserve(frames * 4);
    for (std::uint32_t i = 0; i < frames * 2; ++i) {
        data.push_back(static_cast<char>(value & 0xFF));
        data.push_back(static_cast<char>((value >> 8) & 0xFF));
    }
    const auto u32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    const auto u16 = [](std::uint16_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
    };
    return "RIFF" + u32(36 + static_cast<std::uint32_t>(data.size())) + "WAVEfmt " + u32(16) + u16(1) +
           u16(2) + u32(48000) + u32(48000 * 4) + u16(4) + u16(16) + "data" +
           u32(static_cast<std::uint32_t>(data.size())) + data;
}

// What the device received last: 0.05 s of one value on every sample, or "mixed". Only the end
// of the file is read: it grows by 192 kB a second.
std::string LastHeard(const std::string& raw) {
    constexpr std::size_t kWindow = 2400 * 4;
    std::ifstream in(raw, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    if (size < static_cast<std::streamoff>(kWindow)) return "nothing";
    in.seekg((size & ~std::streamoff{3}) - static_cast<std::streamoff>(kWindow));
    std::string bytes(kWindow, '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(kWindow))) return "nothing";
    const auto at = [&](std::size_t i) {
        return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                         (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
    };
    const std::int16_t first = at(0);
    for (std::size_t i = 0; i < kWindow; i += 2)
        if (at(i) != first) return "mixed";
    // The output's gain at full volume leaves -2000 one step short.
    return first == 0       ? "silence"
           : first == 1000  ? "A"
           : first == -1999 ? "B"
                            : "value " + std::to_string(first);
}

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

class HotkeysDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string missing = XvfbDesktop::MissingTool({"xdotool"});
        if (!missing.empty()) GTEST_SKIP() << missing << " is not installed (tools/setup-deps installs it)";
        desktop_ = std::make_unique<XvfbDesktop>();
        ASSERT_TRUE(desktop_->ok());
        ::chmod(dir_.path().c_str(), 0700);
        env_.Set("XDG_RUNTIME_DIR", dir_.path());
        a_ = dir_.Write("Alpha.wav", ConstantWav(1000));
        b_ = dir_.Write("Beta.wav", ConstantWav(-2000));
        dir_.Write(
            "data/KELVARO/SYSTEM/CONFIG",
            R"({"version": 4096, "audio_volume": 1.0, "layout": {"00v": false, "01v": false, "04v": false}})");
        raw_ = dir_.File("device.raw");
        alsa_ = dir_.Write("asound.conf",
                           "pcm.!default {\n  type file\n  slave { pcm { type null } }\n  file \"" + raw_ +
                               "\"\n  format \"raw\"\n}\n");
    }

    std::unique_ptr<ChildProcess> Start(std::vector<std::string> args) {
        return std::make_unique<ChildProcess>(
            ChildProcess::Options{.args = std::move(args),
                                  .env = {{"DISPLAY", desktop_->display()},
                                          {"QT_QPA_PLATFORM", "xcb"},
                                          {"HOME", dir_.path()},
                                          {"XDG_DATA_HOME", dir_.File("data")},
                                          {"XDG_RUNTIME_DIR", dir_.path()},
                                          {"KELVARO_API_BASE", ""},
                                          {"ALSA_CONFIG_PATH", alsa_}}});
    }
    std::unique_ptr<ChildProcess> StartPlayer(const std::string& file) {
        return Start({std::string(KELVARO_BIN_DIR) + "/kelvaro", file});
    }
    // Keeps this process's messages running (the messenger's window answers) until `done` holds.
    template <class Done>
    static bool PumpUntil(Done done) {
        for (int i = 0; i < 1500; ++i) {
            if (done()) return true;
            platform::PumpMessages();
            platform::SleepMs(20);
        }
        return done();
    }
    bool WaitHeard(const std::string& what) {
        return PumpUntil([&] { return LastHeard(raw_) == what; });
    }
    void Key(const std::string& keys) { ASSERT_EQ(desktop_->Run({"xdotool", "key", keys}), 0) << keys; }
    bool WaitForWindow() {
        return PumpUntil([&] {
            std::string out;
            desktop_->Run({"xdotool", "search", "--onlyvisible", "--name", "^KELVARO 3$"}, &out);
            return !out.empty();
        });
    }

    TempDir dir_;
    ScopedEnv env_;
    std::unique_ptr<XvfbDesktop> desktop_;
    std::string a_, b_, raw_, alsa_;
};

TEST_F(HotkeysDesktopTest,
       TheDefaultHotkeysAndTheMediaKeysControlPlaybackWhateverNumLockAndAHeldKeyStaysHeld) {
    FakeMessenger messenger;
    ASSERT_TRUE(platform::PublishWindow(messenger.handle, "MsnMsgrUIManager", ""));
    // Another client holds Ctrl+Alt+Down (volume down) before the player starts.
    auto holder = Start({std::string(KELVARO_BIN_DIR) + "/GlobalKeyHolder", "0x28", "ctrl", "alt"});
    ASSERT_TRUE(holder->WaitForOutput("held", false)) << holder->Stdout() << holder->Stderr();

    auto player = StartPlayer(a_);
    ASSERT_TRUE(WaitForWindow()) << player->Stderr();
    ASSERT_TRUE(WaitHeard("A")) << LastHeard(raw_);
    EXPECT_TRUE(player->WaitForOutput("hotkey 4 (CTRL + ALT + ↓ (下)) is held by another program", true))
        << player->Stderr();

    // NumLock off, then on: Ctrl+Alt+F5 and the play key pause and play.
    for (const bool numLock : {false, true}) {
        SCOPED_TRACE(numLock ? "NumLock on" : "NumLock off");
        if (numLock) Key("Num_Lock");
        Key("ctrl+alt+5");
        ASSERT_TRUE(WaitHeard("silence")) << LastHeard(raw_);
        Key("XF86AudioPlay");
        ASSERT_TRUE(WaitHeard("A")) << LastHeard(raw_);
    }

    // A second file makes a list of two: previous and next, by hotkey and by media key.
    auto second = StartPlayer(b_);
    EXPECT_EQ(second->Wait(60000), std::optional<int>(255)) << second->Stderr();
    ASSERT_TRUE(WaitHeard("B")) << LastHeard(raw_);
    Key("ctrl+alt+Left");
    ASSERT_TRUE(WaitHeard("A")) << LastHeard(raw_);
    Key("XF86AudioNext");
    ASSERT_TRUE(WaitHeard("B")) << LastHeard(raw_);
    Key("Num_Lock");  // off again
    Key("XF86AudioPrev");
    ASSERT_TRUE(WaitHeard("A")) << LastHeard(raw_);
    Key("ctrl+alt+Right");
    ASSERT_TRUE(WaitHeard("B")) << LastHeard(raw_);

    // The held key goes to its holder; the player's volume stays where it was.
    Key("ctrl+alt+Down");
    EXPECT_TRUE(holder->WaitForOutput("pressed", false)) << holder->Stdout();
    EXPECT_EQ(LastHeard(raw_), "B");

    // The messenger heard each track; the stop key stops and empties its line.
    const std::u16string playingBeta = uR"(KELVARO\0Music\01\0{0}\0Beta\0 - KELVARO\0\0WMContentID\0)";
    EXPECT_TRUE(PumpUntil([&] { return !messenger.lines.empty() && messenger.lines.back() == playingBeta; }));
    Key("XF86AudioStop");
    ASSERT_TRUE(WaitHeard("silence")) << LastHeard(raw_);
    const std::u16string clearing = uR"(\0Music\00\0{0}\0\0\0\0\0)";
    EXPECT_TRUE(PumpUntil([&] { return !messenger.lines.empty() && messenger.lines.back() == clearing; }));
    const auto has = [&](const std::u16string& line) {
        return std::find(messenger.lines.begin(), messenger.lines.end(), line) != messenger.lines.end();
    };
    EXPECT_TRUE(has(uR"(KELVARO\0Music\01\0{0}\0Alpha\0 - KELVARO\0\0WMContentID\0)"));
    EXPECT_FALSE(has(u"(bad block)"));

    // The exit button ends the program, which clears the line once more on its way out.
    const std::size_t before = messenger.lines.size();
    ASSERT_EQ(desktop_->Run({"xdotool", "mousemove", std::to_string(338 + 282 + 7),
                             std::to_string(98 + 4 + 7), "click", "1"}),
              0);
    EXPECT_TRUE(PumpUntil([&] { return player->Wait(0).has_value(); }));
    EXPECT_EQ(player->Wait(0), std::optional<int>(0)) << player->Stderr();
    ASSERT_GT(messenger.lines.size(), before);
    EXPECT_EQ(messenger.lines.back(), clearing);
    holder->Signal(SIGTERM);
    EXPECT_EQ(holder->Wait(), std::optional<int>(0));
}

}  // namespace
