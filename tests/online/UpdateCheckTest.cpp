/*
 * Tests the check for a newer version that is made at most once a day. A test scripts the
 * service's answer, calls StartDailyUpdateCheck, waits for the worker to end and then looks at the
 * requests counted, the notices pumped and the date that would be saved. A check is due when the
 * last recorded date is not today's. A good answer records today, whether or not it brings a newer
 * version, while a failed one records nothing and leaves the check due.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "core/settings/Settings.h"
#include "core/settings/SettingsHooks.h"
#include "tests/online/ServiceWorkerFixture.h"
#include "tests/support/ToolRun.h"

namespace {

const std::string kUpdatePath = "/0.4/client/get_update.json";

// Today is 16 December 2026 unless a test moves the date; the last check is unknown.
class UpdateCheckTest : public ServiceWorkerTest {
protected:
    void SetUp() override {
        ServiceWorkerTest::SetUp();
        // gSettings is shared by the whole test program, so its value is kept here and put back in
        // TearDown.
        saved_ = gSettings.latestUpdateCheck;
        gSettings.latestUpdateCheck = 0;
        // The date is read from today_ at each call, so a test moves the day by assigning to it.
        // The base TearDown removes this hook while the fixture still exists.
        platform::SetLocalDateForTesting([this] { return today_.load(); });
    }
    void TearDown() override {
        // The base goes first: it waits for the worker and resets the check, so nothing is still
        // running when the setting is put back.
        ServiceWorkerTest::TearDown();
        gSettings.latestUpdateCheck = saved_;
    }

    // The text goes into the JSON as it stands, so the caller picks the type: 20261201 becomes a
    // number, and the same digits in escaped quotes become a string.
    static std::string Answer(const std::string& latest) {
        return R"({"json": {"err_code": 0, "latest": )" + latest +
               R"(, "title": "新版本 1.1", "log": "修正了播放列表", "url_home": "http://home.example/",
                   "url_weibo": "http://weibo.example/", "url_exe": "http://x.example/setup.exe",
                   "url_zip": "http://x.example/setup.zip"}})";
    }
    // The date the settings file would get now.
    static std::int32_t CollectedDate() {
        // Goes through CollectSettings because the check's date need not be the one in gSettings:
        // after a failed check the two differ.
        Settings settings;
        CollectSettings(settings);
        return settings.latestUpdateCheck;
    }
    bool CheckEnds() {
        return WaitUntil([] { return !IsUpdateCheckRunning(); });
    }

    // Atomic, as a test may change the date while another thread reads it through the hook.
    std::atomic<std::int32_t> today_{20261216};
    std::int32_t saved_ = 0;
};

TEST_F(UpdateCheckTest, ANewerVersionIsAnnouncedOnceTheMainWindowExists) {
    ASSERT_TRUE(service_.SetAnswer(kUpdatePath, Answer("20261201")));
    // SetUp has already set a window; it is taken away so that the notice has nowhere to go yet.
    SetMainWindow(platform::kNoWindow);
    StartDailyUpdateCheck();
    // Waits for the request and not for the worker's end: the worker stays alive without a window,
    // and CheckEnds would run into its time limit.
    ASSERT_TRUE(WaitUntil([this] { return CountRequests(kUpdatePath) == 1; }));
    const auto requests = Requests();
    // The number in ver is the running version, which latest is compared with: 20261201 is above
    // 20110724, so a notice is due.
    EXPECT_EQ(requests.back().query, "from=kelvaro_w32&ver=20110724w32");
    // The worker holds its notice until the start-up has made the main window.
    platform::SleepMs(300);
    EXPECT_TRUE(IsUpdateCheckRunning());
    SetMainWindow(window_);
    ASSERT_TRUE(CheckEnds());
    EXPECT_EQ(PumpNotices(NOTIFY_UPDATE_AVAILABLE), 1);

    std::u16string title, log;
    std::string home, weibo, exe, zip;
    GetUpdateTexts(&title, &log, &home, &weibo, &exe, &zip);
    EXPECT_EQ(title, u"新版本 1.1");
    EXPECT_EQ(log, u"修正了播放列表");
    EXPECT_EQ(home, "http://home.example/");
    EXPECT_EQ(zip, "http://x.example/setup.zip");
    // Each text is optional for the caller; a null pointer skips it.
    GetUpdateTexts(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(CollectedDate(), 20261216);

    // A second start on the same date asks nothing.
    StartDailyUpdateCheck();
    EXPECT_FALSE(IsUpdateCheckRunning());
    EXPECT_EQ(CountRequests(kUpdatePath), 1);
    EXPECT_EQ(PumpNotices(NOTIFY_UPDATE_AVAILABLE), 1);
}

TEST_F(UpdateCheckTest, TheSameOrAnOlderVersionOrNoVersionIsCheckedWithoutANotice) {
    const struct {
        const char* what;
        std::string answer;
    } cases[] = {
        {"the same", Answer("20110724")},
        {"older", Answer("20100101")},
        {"as text", Answer("\"20110723\"")},
        {"no latest", R"({"json": {"err_code": 0, "title": "新版本"}})"},
        {"wrong types", R"({"json": {"err_code": 0, "latest": [20261201], "title": 5, "url_home": {}}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case records 20261216, which is today and would hold back the cases after it.
        // The reset and yesterday's date make the check due again each time.
        ResetUpdateCheckForTesting();
        gSettings.latestUpdateCheck = 20261215;  // yesterday
        ASSERT_TRUE(service_.SetAnswer(kUpdatePath, c.answer));
        const int asked = CountRequests(kUpdatePath);
        StartDailyUpdateCheck();
        ASSERT_TRUE(CheckEnds());
        EXPECT_EQ(CountRequests(kUpdatePath), asked + 1);
        EXPECT_EQ(CollectedDate(), 20261216) << "a good answer is a check";
    }
    // Counted once after the loop, so a notice from any of the cases would show here.
    EXPECT_EQ(PumpNotices(NOTIFY_UPDATE_AVAILABLE), 0);
}

TEST_F(UpdateCheckTest, AFailedCheckIsAskedAgainAtTheNextStartAndANewDayAsksAgain) {
    // The date of a check from an earlier run, as the settings file gives it.
    gSettings.latestUpdateCheck = 20261216;
    StartDailyUpdateCheck();
    EXPECT_FALSE(IsUpdateCheckRunning());
    EXPECT_EQ(CountRequests(kUpdatePath), 0);

    today_ = 20261217;
    // Each would announce a newer version or is no usable answer at all: an HTTP error, an error
    // code from the service, and an answer cut short.
    const char* failures[] = {
        R"({"status": 503, "type": "text/html", "body": "<html>later</html>"})",
        R"({"json": {"err_code": -2, "latest": 20261201}})",
        R"({"json": {"err_code": 0, "latest": 20261201}, "cut": 10})",
    };
    int asked = 0;
    for (const char* failure : failures) {
        SCOPED_TRACE(failure);
        ASSERT_TRUE(service_.SetAnswer(kUpdatePath, failure));
        // There is no reset between the failures, so each new request shows that the failure
        // before it did not use up the day.
        StartDailyUpdateCheck();
        ASSERT_TRUE(CheckEnds());
        EXPECT_EQ(CountRequests(kUpdatePath), ++asked);
        // Zero and not the 20261216 set above: the older date is not handed on either.
        EXPECT_EQ(CollectedDate(), 0) << "nothing recorded";
    }
    EXPECT_EQ(PumpNotices(NOTIFY_UPDATE_AVAILABLE), 0);

    // Without a scripted answer the service gives its usual one, which counts as a good check. It
    // is the fourth request, and the start after it adds none.
    service_.ClearAnswer(kUpdatePath);
    StartDailyUpdateCheck();
    ASSERT_TRUE(CheckEnds());
    EXPECT_EQ(CollectedDate(), 20261217);
    StartDailyUpdateCheck();
    EXPECT_EQ(CountRequests(kUpdatePath), asked + 1);
}

TEST_F(UpdateCheckTest, NothingIsAskedWhileTheServicesDoNotRun) {
    SetServicesRunning(false);
    StartDailyUpdateCheck();
    EXPECT_FALSE(IsUpdateCheckRunning());
    SetServicesRunning(true);
    EXPECT_EQ(CountRequests(kUpdatePath), 0);
}

TEST_F(UpdateCheckTest, TheProbeChecksOnceADayForADataFolder) {
    ASSERT_TRUE(service_.SetAnswer(kUpdatePath, Answer("20261201")));
    const std::string folder = dir_.path() + "user";
    std::filesystem::create_directories(folder);
    const Json::Value first = RunProbeJson(dir_, {"update-check", folder});
    EXPECT_TRUE(first["asked"].asBool());
    EXPECT_EQ(first["notified"].asInt(), 1);
    EXPECT_EQ(first["latest"].asInt(), 20261201);
    EXPECT_EQ(first["url_home"].asString(), "http://home.example/");
    // Compared with the day the probe itself reports, so the test holds on whatever date the probe
    // uses.
    EXPECT_EQ(first["latest_update_check"], first["today"]);
    // The second run knows of the first only through the data folder, where the date was saved.
    const Json::Value second = RunProbeJson(dir_, {"update-check", folder});
    EXPECT_FALSE(second["asked"].asBool());
    EXPECT_EQ(second["notified"].asInt(), 0);
    EXPECT_EQ(CountRequests(kUpdatePath), 1);
}

}  // namespace
