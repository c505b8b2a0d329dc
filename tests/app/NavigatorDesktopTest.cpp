#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "online/http/UrlText.h"
#include "platform/Clock.h"
#include "tests/support/PlayerDesktop.h"
#include "tests/support/WavWriter.h"

// The navigator of the running player on a real X desktop against the test service: the main
// menu opens it, a search for 周 shows the service's results page by page as the list scrolls,
// and a double click on a result plays it (read from the ALSA file device). Every wait is a
// bounded hang guard stepped by what the player shows or the service receives.
namespace {

// The id the test service gives the n-th result of a track search for the query.
std::string TrackResultId(const std::string& query, int n) {
    std::string md5;
    AppendMd5Hex(md5, query);
    return "tr" + md5.substr(0, 8) + "_" + std::to_string(n);
}

class NavigatorDesktopTest : public PlayerDesktop {
protected:
    // The navigator's place: its client area at (39, 117), 300 x 269.
    static constexpr std::int32_t kX = 39, kY = 117, kW = 300, kH = 269;

    NavigatorDesktopTest() : PlayerDesktop({"xmodmap"}), service_(dir_.File("service/")) {}
    void SetUp() override {
        PlayerDesktop::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(service_.running());
        UseFileDevice();
    }
    std::unique_ptr<ChildProcess> StartPlayer() {
        return PlayerDesktop::StartPlayer({},
                                          {{"TMPDIR", dir_.path()}, {"KELVARO_API_BASE", service_.base()}});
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
        return WaitFor([&] { return TrackPageStarts() == starts; });
    }
    // The navigator's area once it stops changing, kept as build/release/artefacts/NAME.
    void KeepSettledArea(const std::string& name) {
        PlayerDesktop::KeepSettledArea(kX - 10, kY - 30, kW + 20, kH + 40, name);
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

    TestService service_;
};

}  // namespace

TEST_F(NavigatorDesktopTest, ASearchFor周ShowsTheResultsPageByPageAndADoubleClickPlaysOne) {
    // The service's search for 周 has 30 tracks, 25 a page; the second plays a value of its own.
    {
        std::ofstream file(service_.filesFolder() + TrackResultId("周", 2) + ".wav", std::ios::binary);
        file << MakeConstantWav(1234);
        ASSERT_TRUE(file.good());
    }
    // The panels that would cover the navigator's place stay closed.
    WriteConfig(
        R"({"version": 4096, "audio_volume": 1.0, "layout": {"04v": false, "00v": false, "01v": false, "02v": false}})");
    auto player = StartPlayer();
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << Report(*player);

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
        navigator = WaitForWindow("音乐导航", true, 4000);
    }
    ASSERT_FALSE(navigator.empty()) << player->Stderr();
    KeepSettledArea("navigator-window.png");

    // The search box is centred at the top: 周 typed there asks for the first page of tracks
    // (after the half second the search waits for more keys).
    ASSERT_EQ(Xdotool({"mousemove", std::to_string(kX + 150), std::to_string(kY + 11), "click", "1"}), 0);
    platform::SleepMs(200);
    ASSERT_TRUE(desktop_->GiveKeysTo("周"));
    ASSERT_EQ(Xdotool({"type", "--delay", "50", "周"}), 0);
    ASSERT_TRUE(WaitPageStarts({"0"})) << service_.Requests().size() << player->Stderr();
    // The rows stand 21 high from y 49 of the client area once the panel is down.
    ASSERT_TRUE(WaitFor([&] { return RowShows(49 + 21 + 10); }));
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
