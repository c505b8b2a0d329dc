#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "online/http/UrlText.h"
#include "platform/Clock.h"
#include "platform/ImageEncoder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbDesktop.h"

// The navigator of the running player on a real X desktop against the test service: the main
// menu opens it, a search for 周 shows the service's results page by page as the list scrolls,
// and a double click on a result plays it (read from the ALSA file device). Every wait is a
// bounded hang guard stepped by what the player shows or the service receives.
namespace {

// 30 s of stereo 16-bit PCM at 48 kHz, every sample the same value.
std::string ConstantWav(std::int16_t value) {
    const std::uint32_t frames = 48000 * 30;
    const auto u32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    const auto u16 = [](std::uint16_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
    };
    std::string data;
    data.reserve(frames * 4);
    for (std::uint32_t i = 0; i < frames * 2; ++i) data += u16(static_cast<std::uint16_t>(value));
    return "RIFF" + u32(36 + static_cast<std::uint32_t>(data.size())) + "WAVEfmt " + u32(16) + u16(1) +
           u16(2) + u32(48000) + u32(48000 * 4) + u16(4) + u16(16) + "data" +
           u32(static_cast<std::uint32_t>(data.size())) + data;
}

// The value the device received on every sample of its last 0.05 s, or "mixed" / "nothing".
std::string LastHeard(const std::string& raw) {
    const std::string bytes = ReadWholeFile(raw);
    const std::size_t window = 2400 * 4;
    if (bytes.size() < window) return "nothing";
    const auto at = [&](std::size_t i) {
        return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                         (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
    };
    const std::size_t end = bytes.size() & ~std::size_t{3};
    const std::int16_t first = at(end - window);
    for (std::size_t i = end - window; i < end; i += 2)
        if (at(i) != first) return "mixed";
    return std::to_string(first);
}

// The id the test service gives the n-th result of a track search for the query.
std::string TrackResultId(const std::string& query, int n) {
    std::string md5;
    AppendMd5Hex(md5, query);
    return "tr" + md5.substr(0, 8) + "_" + std::to_string(n);
}

class NavigatorDesktopTest : public ::testing::Test {
protected:
    // The navigator's place: its client area at (39, 117), 300 x 269.
    static constexpr std::int32_t kX = 39, kY = 117, kW = 300, kH = 269;

    NavigatorDesktopTest() : service_(dir_.File("service/")) {}
    void SetUp() override {
        const std::string missing = XvfbDesktop::MissingTool({"xdotool", "xwininfo", "xmodmap"});
        if (!missing.empty()) GTEST_SKIP() << missing << " is not installed (tools/setup-deps installs it)";
        ASSERT_TRUE(service_.running());
        desktop_ = std::make_unique<XvfbDesktop>();
        ASSERT_TRUE(desktop_->ok());
        ::chmod(dir_.path().c_str(), 0700);
        raw_ = dir_.File("device.raw");
        alsa_ = dir_.Write("asound.conf",
                           "pcm.!default {\n  type file\n  slave { pcm { type null } }\n  file \"" + raw_ +
                               "\"\n  format \"raw\"\n}\n");
    }
    std::unique_ptr<ChildProcess> StartPlayer() {
        return std::make_unique<ChildProcess>(
            ChildProcess::Options{.args = {std::string(KELVARO_BIN_DIR) + "/kelvaro"},
                                  .env = {{"DISPLAY", desktop_->display()},
                                          {"QT_QPA_PLATFORM", "xcb"},
                                          {"HOME", dir_.path()},
                                          {"XDG_DATA_HOME", dir_.File("data")},
                                          {"XDG_RUNTIME_DIR", dir_.path()},
                                          {"TMPDIR", dir_.path()},
                                          {"KELVARO_API_BASE", service_.base()},
                                          {"ALSA_CONFIG_PATH", alsa_}}});
    }
    bool WaitHeard(const std::string& value) {
        for (int i = 0; i < 1500; ++i) {
            if (LastHeard(raw_) == value) return true;
            platform::SleepMs(20);
        }
        return false;
    }
    std::string WaitForWindow(const std::string& title, int steps = 1500) {
        for (int i = 0; i < steps; ++i) {
            std::string out;
            desktop_->Run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, &out);
            if (!out.empty()) return out.substr(0, out.find('\n'));
            platform::SleepMs(20);
        }
        return {};
    }
    // Gives 周 a key code of its own, so that typing it needs no remapping for the keystroke:
    // xdotool otherwise maps a spare key code to it for the press and back right after, and a
    // program that reads the new keyboard map a moment late finds the key code empty again.
    bool Give周AKey() {
        std::string keys;
        if (desktop_->Run({"xmodmap", "-pke"}, &keys) != 0) return false;
        std::istringstream lines(keys);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string keycode, number, equals, symbol;
            if (!(words >> keycode >> number >> equals) || keycode != "keycode" || (words >> symbol)) continue;
            if (desktop_->Run({"xmodmap", "-e", "keycode " + number + " = U5468"}) != 0) return false;
            platform::SleepMs(500);
            return true;
        }
        return false;
    }
    int Xdotool(const std::vector<std::string>& args) {
        std::vector<std::string> command{"xdotool"};
        command.insert(command.end(), args.begin(), args.end());
        return desktop_->Run(command);
    }
    // The track searches the service has received, as their start offsets.
    std::vector<std::string> TrackPageStarts() const {
        std::vector<std::string> starts;
        for (const ServiceRequest& r : service_.ParsedRequests()) {
            if (r.path != "/0.4/track/search.json") continue;
            const std::size_t at = r.query.find("start=");
            starts.push_back(
                at == std::string::npos ? "" : r.query.substr(at + 6, r.query.find('&', at) - at - 6));
        }
        return starts;
    }
    bool WaitPageStarts(const std::vector<std::string>& starts) {
        for (int i = 0; i < 1500; ++i) {
            if (TrackPageStarts() == starts) return true;
            platform::SleepMs(20);
        }
        return false;
    }
    // The screen area once it stops changing (two reads a moment apart agree), kept as
    // build/release/artefacts/NAME.
    void KeepSettledArea(const std::string& name) {
        const std::int32_t x0 = kX - 10, y0 = kY - 30, w = kW + 20, h = kH + 40;
        std::vector<std::uint32_t> pixels, previous;
        for (int i = 0; i < 200 && (pixels.empty() || pixels != previous); ++i) {
            previous = pixels;
            platform::SleepMs(100);
            XwdPicture screen;
            ASSERT_TRUE(desktop_->ReadScreen(screen));
            pixels.assign(static_cast<std::size_t>(w) * h, 0);
            for (std::int32_t y = 0; y < h; ++y)
                for (std::int32_t x = 0; x < w; ++x)
                    pixels[static_cast<std::size_t>(y) * w + x] = 0xFF000000u | screen.At(x0 + x, y0 + y);
        }
        const std::string folder = std::string(KELVARO_BINARY_DIR) + "/artefacts";
        ::mkdir(folder.c_str(), 0755);
        EXPECT_TRUE(platform::WritePngFile(folder + "/" + name, pixels.data(), w, h));
    }
    // Whether the strip of the window's client area at row y (a row of results) shows anything.
    bool RowShows(std::int32_t y) {
        XwdPicture screen;
        if (!desktop_->ReadScreen(screen)) return false;
        const std::uint32_t first = screen.At(kX + 25, kY + y);
        for (std::int32_t x = kX + 25; x < kX + 200; ++x)
            if (screen.At(x, kY + y) != first) return true;
        return false;
    }

    TempDir dir_;
    TestService service_;
    std::unique_ptr<XvfbDesktop> desktop_;
    std::string raw_, alsa_;
};

}  // namespace

TEST_F(NavigatorDesktopTest, ASearchFor周ShowsTheResultsPageByPageAndADoubleClickPlaysOne) {
    // The service's search for 周 has 30 tracks, 25 a page; the second plays a value of its own.
    {
        std::ofstream file(service_.filesFolder() + TrackResultId("周", 2) + ".wav", std::ios::binary);
        file << ConstantWav(1234);
        ASSERT_TRUE(file.good());
    }
    // The panels that would cover the navigator's place stay closed.
    dir_.Write(
        "data/KELVARO/SYSTEM/CONFIG",
        R"({"version": 4096, "audio_volume": 1.0, "layout": {"04v": false, "00v": false, "01v": false, "02v": false}})");
    auto player = StartPlayer();
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << player->Stderr();

    // A right press on the main player opens the main menu at the pointer; its rows: "登录" 21
    // high, a separator of 9, then "音乐导航 (推荐和搜索)". The menu may be closed by the window
    // manager's activation of the player before it is ready: then it is opened again.
    const std::int32_t px = 338 + 60, py = 98 + 30;
    std::string navigator;
    for (int attempt = 0; attempt < 3 && navigator.empty(); ++attempt) {
        ASSERT_EQ(Xdotool({"mousemove", std::to_string(px), std::to_string(py), "click", "3"}), 0);
        platform::SleepMs(800);
        ASSERT_EQ(Xdotool({"mousemove", std::to_string(px + 40), std::to_string(py + 40)}), 0);
        platform::SleepMs(200);
        ASSERT_EQ(Xdotool({"click", "1"}), 0);
        navigator = WaitForWindow("音乐导航", 150);
    }
    ASSERT_FALSE(navigator.empty()) << player->Stderr();
    KeepSettledArea("navigator-window.png");

    // The search box is centred at the top: 周 typed there asks for the first page of tracks
    // (after the half second the search waits for more keys).
    ASSERT_EQ(Xdotool({"mousemove", std::to_string(kX + 150), std::to_string(kY + 11), "click", "1"}), 0);
    platform::SleepMs(200);
    ASSERT_TRUE(Give周AKey());
    ASSERT_EQ(Xdotool({"type", "--delay", "50", "周"}), 0);
    ASSERT_TRUE(WaitPageStarts({"0"})) << service_.Requests().size() << player->Stderr();
    // The rows stand 21 high from y 49 of the client area once the panel is down.
    for (int i = 0; i < 500 && !RowShows(49 + 21 + 10); ++i) platform::SleepMs(20);
    ASSERT_TRUE(RowShows(49 + 21 + 10));
    KeepSettledArea("navigator-search.png");

    // A double click on the second result's text plays it.
    ASSERT_EQ(Xdotool({"mousemove", std::to_string(kX + 100), std::to_string(kY + 49 + 21 + 10)}), 0);
    platform::SleepMs(100);
    ASSERT_EQ(Xdotool({"click", "--repeat", "2", "--delay", "80", "1"}), 0);
    ASSERT_TRUE(WaitHeard("1234")) << LastHeard(raw_) << player->Stderr();

    // The wheel scrolls to the end of the first page: the next one is asked from 25 on, and the
    // last of the 30 results comes into view at the bottom.
    EXPECT_EQ(TrackPageStarts(), (std::vector<std::string>{"0"}));
    ASSERT_EQ(Xdotool({"click", "--repeat", "20", "--delay", "40", "5"}), 0);
    ASSERT_TRUE(WaitPageStarts({"0", "25"})) << player->Stderr();
    platform::SleepMs(300);
    ASSERT_EQ(Xdotool({"click", "--repeat", "10", "--delay", "40", "5"}), 0);
    KeepSettledArea("navigator-second-page.png");
    // The second page was the last: no third is asked.
    platform::SleepMs(500);
    EXPECT_EQ(TrackPageStarts(), (std::vector<std::string>{"0", "25"}));

    ASSERT_EQ(Xdotool({"mousemove", "627", "109", "click", "1"}), 0);
    ASSERT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
}
