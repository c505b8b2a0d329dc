#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/ImageEncoder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbDesktop.h"

// The player on a real X desktop (Xvfb, openbox, xcompmgr): its window appears where it belongs,
// xdotool clicks on its buttons change what the ALSA file device receives, and a second start
// hands its file over. Every wait is a bounded hang guard stepped by what the player does.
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

// What the device received last: `frames` frames (0.05 s by default) of one value on every sample,
// or "mixed".
std::string LastHeard(const std::string& raw, std::size_t frames = 2400) {
    const std::string bytes = ReadWholeFile(raw);
    const std::size_t window = frames * 4;
    if (bytes.size() < window) return "nothing";
    const auto at = [&](std::size_t i) {
        return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                         (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
    };
    const std::size_t end = bytes.size() & ~std::size_t{3};
    const std::int16_t first = at(end - window);
    for (std::size_t i = end - window; i < end; i += 2)
        if (at(i) != first) return "mixed";
    return first == 0       ? "silence"
           : first == 1000  ? "A"
           : first == -1999 ? "B"
                            : "value " + std::to_string(first);
}

class PlayerDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string missing = XvfbDesktop::MissingTool({"xdotool", "xwd", "xwininfo"});
        if (!missing.empty()) GTEST_SKIP() << missing << " is not installed (tools/setup-deps installs it)";
        desktop_ = std::make_unique<XvfbDesktop>();
        ASSERT_TRUE(desktop_->ok());
        ::chmod(dir_.path().c_str(), 0700);
        a_ = dir_.Write("a.wav", ConstantWav(1000));
        b_ = dir_.Write("b.wav", ConstantWav(-2000));
        // Volume 1.0, so that the device receives the files' own values. The music list stays
        // closed: its frame would overlap the bar's right end, and an xwd of the bar then reads
        // the root where a window of another depth covers it.
        dir_.Write(
            "data/KELVARO/SYSTEM/CONFIG",
            R"({"version": 4096, "audio_volume": 1.0, "layout": {"00v": false, "01v": false, "04v": false}})");
        raw_ = dir_.File("device.raw");
        alsa_ = dir_.Write("asound.conf",
                           "pcm.!default {\n  type file\n  slave { pcm { type null } }\n  file \"" + raw_ +
                               "\"\n  format \"raw\"\n}\n");
    }

    std::unique_ptr<ChildProcess> StartPlayer(const std::string& file) {
        return std::make_unique<ChildProcess>(
            ChildProcess::Options{.args = {std::string(KELVARO_BIN_DIR) + "/kelvaro", file},
                                  .env = {{"DISPLAY", desktop_->display()},
                                          {"QT_QPA_PLATFORM", "xcb"},
                                          {"HOME", dir_.path()},
                                          {"XDG_DATA_HOME", dir_.File("data")},
                                          {"XDG_RUNTIME_DIR", dir_.path()},
                                          {"KELVARO_API_BASE", ""},
                                          {"ALSA_CONFIG_PATH", alsa_}}});
    }
    // Waits until the device has been receiving `what` for `frames` frames (bounded).
    bool WaitHeard(const std::string& what, std::size_t frames = 2400) {
        for (int i = 0; i < 1500; ++i) {
            if (LastHeard(raw_, frames) == what) return true;
            platform::SleepMs(20);
        }
        return false;
    }
    // The X window id of the player window, once it is mapped (bounded).
    std::string WaitForWindow() {
        for (int i = 0; i < 1500; ++i) {
            std::string out;
            desktop_->Run({"xdotool", "search", "--onlyvisible", "--name", "^KELVARO 3$"}, &out);
            if (!out.empty()) return out.substr(0, out.find('\n'));
            platform::SleepMs(20);
        }
        return {};
    }
    void ClickAt(std::int32_t x, std::int32_t y) {
        ASSERT_EQ(desktop_->Run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"}),
                  0);
    }
    static int Field(const std::string& info, const std::string& name) {
        const std::size_t at = info.find(name);
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + name.size());
    }

    TempDir dir_;
    std::unique_ptr<XvfbDesktop> desktop_;
    std::string a_, b_, raw_, alsa_;
};

TEST_F(PlayerDesktopTest, TheWindowAppearsItsButtonsChangeWhatIsHeardAndASecondStartHandsOver) {
    auto player = StartPlayer(a_);
    const std::string id = WaitForWindow();
    ASSERT_FALSE(id.empty()) << player->Stderr();

    // Its default place and size, as a 32-bit (alpha) window.
    std::string info;
    ASSERT_EQ(desktop_->Run({"xwininfo", "-id", id}, &info), 0);
    EXPECT_EQ(Field(info, "Absolute upper-left X:"), 338) << info;
    EXPECT_EQ(Field(info, "Absolute upper-left Y:"), 98) << info;
    EXPECT_EQ(Field(info, "Width:"), 304) << info;
    EXPECT_EQ(Field(info, "Height:"), 68) << info;
    EXPECT_EQ(Field(info, "Depth:"), 32) << info;

    // The buttons at the default width: previous (101, 12), play and pause (136, 12), next
    // (171, 12), each 32 x 32.
    const std::int32_t y = 98 + 12 + 16;
    const std::int32_t play = 338 + 136 + 16, previous = play - 35, next = play + 35;
    // A second of the track, so that its start is over before it is paused.
    ASSERT_TRUE(WaitHeard("A", 48000)) << LastHeard(raw_);
    ClickAt(play, y);  // pause
    ASSERT_TRUE(WaitHeard("silence")) << LastHeard(raw_);
    ClickAt(play, y);  // play again, the pointer resting where it was
    ASSERT_TRUE(WaitHeard("A")) << LastHeard(raw_);

    // A second start hands its file to the first, which plays it; the second exits with 255.
    auto second = StartPlayer(b_);
    EXPECT_EQ(second->Wait(60000), std::optional<int>(255)) << second->Stderr();
    ASSERT_TRUE(WaitHeard("B")) << LastHeard(raw_);
    ClickAt(previous, y);
    ASSERT_TRUE(WaitHeard("A")) << LastHeard(raw_);
    ClickAt(next, y);
    ASSERT_TRUE(WaitHeard("B")) << LastHeard(raw_);

    // The window as the desktop holds it, kept as an artefact of the build.
    const std::string shot = dir_.File("window.xwd");
    ASSERT_EQ(desktop_->Run({"xwd", "-id", id, "-silent", "-out", shot}), 0);
    XwdPicture picture;
    ASSERT_TRUE(picture.Load(shot));
    EXPECT_EQ(picture.depth, 32);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(picture.w) * picture.h);
    std::size_t covered = 0;
    for (std::int32_t py = 0; py < picture.h; ++py)
        for (std::int32_t px = 0; px < picture.w; ++px) {
            pixels[static_cast<std::size_t>(py) * picture.w + px] = picture.At(px, py);
            if ((picture.At(px, py) >> 24) > 0x10) ++covered;
        }
    // The body is drawn over nearly the whole bar (translucent, with the rounded corners clear).
    EXPECT_GT(covered, pixels.size() * 8 / 10);
    const std::string folder = std::string(KELVARO_BINARY_DIR) + "/artefacts";
    ::mkdir(folder.c_str(), 0755);
    EXPECT_TRUE(
        platform::WritePngFile(folder + "/main-player-window.png", pixels.data(), picture.w, picture.h));

    // The exit button (w - 22, 4) ends the program, which saves the list with both files.
    ClickAt(338 + 282 + 7, 98 + 4 + 7);
    EXPECT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
    const std::string list = ReadWholeFile(dir_.File("data/KELVARO/LOCAL/audition.locallist"));
    EXPECT_NE(list.find("b.wav"), std::string::npos);
    EXPECT_NE(list.find("a.wav"), std::string::npos);
}

}  // namespace

namespace {

// Relative luminance of a colour (sRGB), for contrast ratios.
double Luminance(std::uint32_t rgb) {
    const auto channel = [](std::uint32_t v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) +
           0.0722 * channel(rgb & 0xFF);
}

// What a compositing desktop shows of a premultiplied pixel over an opaque backdrop.
std::uint32_t Over(std::uint32_t premultiplied, std::uint32_t backdrop) {
    const std::uint32_t inv = 255 - (premultiplied >> 24);
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t c =
            ((premultiplied >> shift) & 0xFF) + (((backdrop >> shift) & 0xFF) * inv + 127) / 255;
        out |= std::min<std::uint32_t>(c, 255) << shift;
    }
    return out;
}

// The contrast of text in a box: its brightest strokes (the top 5 % of the pixels) against the
// darkest tenth, its halo or the ground it stands on.
double TextContrast(const std::vector<std::uint32_t>& shown, std::int32_t width, std::int32_t x0,
                    std::int32_t y0, std::int32_t w, std::int32_t h) {
    std::vector<double> l;
    for (std::int32_t y = y0; y < y0 + h; ++y)
        for (std::int32_t x = x0; x < x0 + w; ++x)
            l.push_back(Luminance(shown[static_cast<std::size_t>(y) * width + x]));
    std::sort(l.begin(), l.end());
    const std::size_t n = l.size(), top = n / 20, low = n / 10;
    double hi = 0, lo = 0;
    for (std::size_t i = n - top; i < n; ++i) hi += l[i] / static_cast<double>(top);
    for (std::size_t i = 0; i < low; ++i) lo += l[i] / static_cast<double>(low);
    return (hi + 0.05) / (lo + 0.05);
}

}  // namespace

// On this desktop nothing blurs behind the windows (xcompmgr has no blur effect). The bar, as the
// desktop holds its pixels, is composed over a white and a dark wallpaper the way the compositor
// blends it (a root screenshot would show the redirected window unblended): the resting bar keeps
// its cover opaque and its title and time readable on both. Started with a file, the ticker shows
// that file's title from the start, not the idle texts. Presses on the seek thumb seek and
// neither move the window nor touch the volume.
TEST_F(PlayerDesktopTest, TheRestingBarIsReadableOverLightAndDarkAndShowsTheFileItWasStartedWith) {
    const std::string file = dir_.Write("The first track has a rather long title.wav", ConstantWav(1000));
    dir_.Write(
        "data/KELVARO/SYSTEM/CONFIG",
        R"({"version": 4096, "audio_volume": 0.5, "layout": {"00v": false, "01v": false, "04v": false}})");
    auto player = StartPlayer(file);
    const std::string id = WaitForWindow();
    ASSERT_FALSE(id.empty()) << player->Stderr();

    // The window's own pixels once the opening and the cover's blend are over and the ticker shows
    // a title running far to the right ("KELVARO", the idle title, ends near x 140).
    const std::string shot = dir_.File("bar.xwd");
    XwdPicture picture;
    const auto titleReach = [&] {
        std::int32_t reach = 0;
        for (std::int32_t y = 8; y < 26; ++y)
            for (std::int32_t x = 83; x < 294; ++x)
                if (((picture.At(x, y) >> 8) & 0xFF) > 0xD0) reach = std::max(reach, x);
        return reach;
    };
    const auto composedOver = [&](std::uint32_t backdrop) {
        std::vector<std::uint32_t> composed(static_cast<std::size_t>(picture.w) * picture.h);
        for (std::int32_t y = 0; y < picture.h; ++y)
            for (std::int32_t x = 0; x < picture.w; ++x)
                composed[static_cast<std::size_t>(y) * picture.w + x] =
                    0xFF000000u | Over(picture.At(x, y), backdrop);
        return composed;
    };
    // The title (upper half of the ticker) and the time (the right display at rest).
    const auto titleContrast = [&](std::uint32_t backdrop) {
        return TextContrast(composedOver(backdrop), picture.w, 83, 6, 200, 21);
    };
    const auto timeContrast = [&](std::uint32_t backdrop) {
        return TextContrast(composedOver(backdrop), picture.w, 232, 51, 52, 12);
    };
    // Taken again until the bar rests: the opening, the cover's blend and the fades are over.
    bool resting = false;
    for (int i = 0; i < 250 && !resting; ++i) {
        resting = desktop_->Run({"xwd", "-id", id, "-silent", "-out", shot}) == 0 && picture.Load(shot) &&
                  picture.w == 304 && (picture.At(43, 34) >> 24) >= 250 && titleReach() > 220 &&
                  timeContrast(0xFFFFFF) >= 3.0 && timeContrast(0x202020) >= 3.0;
        if (!resting) platform::SleepMs(20);
    }
    ASSERT_TRUE(picture.Load(shot));
    ASSERT_EQ(picture.w, 304);
    EXPECT_GT(titleReach(), 220) << "the ticker does not show the file's title";

    const std::string folder = std::string(KELVARO_BINARY_DIR) + "/artefacts";
    ::mkdir(folder.c_str(), 0755);
    for (const auto& [name, backdrop] : {std::pair{"white", 0xFFFFFFu}, std::pair{"dark", 0x202020u}}) {
        SCOPED_TRACE(name);
        const std::vector<std::uint32_t> composed = composedOver(backdrop);
        EXPECT_TRUE(platform::WritePngFile(folder + "/main-player-over-" + name + ".png", composed.data(),
                                           picture.w, picture.h));
        // The cover (13, 4, 60 x 60, the picture 2 px inside): opaque.
        for (std::int32_t y = 8; y < 60; y += 4)
            for (std::int32_t x = 17; x < 70; x += 4)
                ASSERT_GE(picture.At(x, y) >> 24, 250u) << x << "," << y;
        EXPECT_GE(titleContrast(backdrop), 3.0);
        EXPECT_GE(timeContrast(backdrop), 3.0);
    }

    // Presses on the thumb, here and there along its way: each seeks, none moves the window.
    std::string info;
    for (int i = 0; i < 8; ++i) {
        const std::int32_t x = 338 + 75 + 10 + i * 15, y = 98 + 55;
        ClickAt(x, y);
        ASSERT_EQ(desktop_->Run({"xwininfo", "-id", id}, &info), 0);
        EXPECT_EQ(Field(info, "Absolute upper-left X:"), 338) << i;
        EXPECT_EQ(Field(info, "Absolute upper-left Y:"), 98) << i;
        platform::SleepMs(300);  // apart: not double clicks
    }
    // The exit button; the volume saved is the one the player started with.
    ClickAt(338 + 282 + 7, 98 + 4 + 7);
    EXPECT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
    const std::string config = ReadWholeFile(dir_.File("data/KELVARO/SYSTEM/CONFIG"));
    EXPECT_NE(config.find("\"audio_volume\":0.5"), std::string::npos) << config;
}
