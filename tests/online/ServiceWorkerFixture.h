#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/services/AppMessages.h"
#include "online/info/InfoFetch.h"
#include "online/recommend/Recommendations.h"
#include "online/tophits/TopHits.h"
#include "online/update/UpdateCheck.h"
#include "platform/LocalDate.h"
#include "platform/Messages.h"
#include "tests/online/OnlineListFixture.h"

// The online list fixture with a main window of the test's own that records the notifications
// the workers post (PumpNotices runs them), and every small service worker ended and forgotten
// after each test.
class ServiceWorkerTest : public OnlineListTest {
protected:
    void SetUp() override {
        OnlineListTest::SetUp();
        window_ = platform::CreateMessageWindow([this](platform::WindowHandle, std::uint32_t message,
                                                       std::uintptr_t code, std::intptr_t) -> std::intptr_t {
            if (message == WM_APP_NOTIFY) notices_.push_back(static_cast<std::uint32_t>(code));
            return 0;
        });
        SetMainWindow(window_);
    }
    void TearDown() override {
        EXPECT_TRUE(WaitUntil([] {
            return !IsTopHitsRunning() && !IsRecommendationFetchRunning() && !IsInfoFetchRunning() &&
                   !IsUpdateCheckRunning();
        }));
        SetServicesRunning(false);
        JoinTopHits();
        JoinRecommendationFetch();
        JoinInfoFetch();
        JoinUpdateCheck();
        ResetTopHits();
        ResetRecommendationsForTesting();
        ResetInfoForTesting();
        ResetUpdateCheckForTesting();
        platform::SetLocalDateForTesting({});
        SetMainWindow(platform::kNoWindow);
        platform::DestroyMessageWindow(window_);
        OnlineListTest::TearDown();
    }

    // Bounded: a worker that has not ended after 20 s has hung.
    static bool WaitUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i) platform::SleepMs(10);
        return done();
    }

    // Runs the posted notifications; gives how many of `code` arrived so far.
    int PumpNotices(std::uint32_t code) {
        platform::PumpMessages();
        int n = 0;
        for (const std::uint32_t c : notices_) n += c == code;
        return n;
    }

    platform::WindowHandle window_ = platform::kNoWindow;
    std::vector<std::uint32_t> notices_;
};
