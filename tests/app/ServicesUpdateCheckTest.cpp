#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "app/startup/Services.h"
#include "core/json/JsonDocument.h"
#include "core/services/ServiceState.h"
#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"
#include "core/text/TextConvert.h"
#include "online/update/UpdateCheck.h"
#include "platform/Clock.h"
#include "platform/LocalDate.h"
#include "platform/SecretProtection.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

// Windowed service starts and stops against the test service, on a data folder of the test's own,
// on 16 December 2026.
class ServicesUpdateCheck : public ::testing::Test {
protected:
    ServicesUpdateCheck() : service_(dir_.path()) {
        env_.Set("XDG_DATA_HOME", dir_.path() + "xdg");
        env_.Set("KELVARO_API_BASE", service_.base());
        env_.Set("TMPDIR", dir_.path() + "tmp");
        std::filesystem::create_directories(dir_.path() + "tmp");
    }
    void SetUp() override {
        ASSERT_TRUE(service_.running());
        platform::ConfigureSecretProtection(platform::SecretKeySource::KeyFileOnly,
                                            dir_.path() + "SECRET.KEY");
        platform::SetLocalDateForTesting([] { return 20261216; });
        gSettings = Settings();
    }
    void TearDown() override {
        ResetUpdateCheckForTesting();
        platform::SetLocalDateForTesting({});
        gSettings = Settings();
        ClearDataFolders();
        platform::ConfigureSecretProtection(platform::SecretKeySource::Automatic);
    }
    int UpdateRequests() const {
        int n = 0;
        for (const auto& r : service_.ParsedRequests()) n += r.path == "/0.4/client/get_update.json";
        return n;
    }

    TempDir dir_;
    TestService service_;
    ScopedEnv env_;
};

TEST_F(ServicesUpdateCheck, TheStopEndsAWaitingCheckAndKeepsItsDateSoTheNextStartAsksNothing) {
    ASSERT_TRUE(service_.SetAnswer("/0.4/client/get_update.json",
                                   R"({"json": {"err_code": 0, "latest": 20261201, "title": "新版本"}})"));
    StartServices(false);
    // The answer is in once the check's date is; with a newer version the check then waits for a
    // main window that this run never makes.
    const auto checkedDate = [] {
        Settings settings;
        CollectUpdateCheckDate(settings);
        return settings.latestUpdateCheck;
    };
    for (int i = 0; i < 2000 && checkedDate() == 0; ++i) platform::SleepMs(10);
    ASSERT_EQ(checkedDate(), 20261216);
    EXPECT_TRUE(IsUpdateCheckRunning());
    StopServices(false);
    EXPECT_FALSE(IsUpdateCheckRunning());
    Json::Value config;
    ASSERT_TRUE(LoadJsonFile(config, Utf8ToWide(dir_.path() + "xdg/KELVARO/SYSTEM/CONFIG")));
    EXPECT_EQ(config["latest_update_check"].asInt(), 20261216);

    // A new run of the program, the same day.
    ResetUpdateCheckForTesting();
    gSettings = Settings();
    StartServices(false);
    EXPECT_FALSE(IsUpdateCheckRunning());
    StopServices(false);
    EXPECT_EQ(UpdateRequests(), 1);
}

}  // namespace
