#pragma once

#include <filesystem>
#include <string>

#include "app/startup/LibraryLinks.h"
#include "core/services/ServiceState.h"
#include "core/settings/DataFolders.h"
#include "core/text/TextConvert.h"
#include "library/collections/OpenLists.h"
#include "online/OnlineLinks.h"
#include "online/lists/OnlineListFetch.h"
#include "online/service/ApiAccess.h"
#include "platform/Clock.h"
#include "tests/online/ServiceFixture.h"

// The test service plus a data folder of the test's own (root dir/data/KELVARO/), the services
// marked running and the service client linked in (also below the library). The fetch worker has ended after
// each test.
class OnlineListTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        InstallOnlineLinks();
        LinkLibraryToServices();
        DataFolderPlaces places;
        places.appDataFolder = Utf8ToWide(dir_.path() + "data/");
        std::filesystem::create_directories(dir_.path() + "data");
        ASSERT_TRUE(SetupDataFolders(places));
        SetServicesRunning(true);
    }
    void TearDown() override {
        WaitForFetch();
        SetServicesRunning(false);
        JoinOnlineListFetch();
        CloseOnlineLists();
        DeleteApiCacheFiles();
        ForgetOnlineListFetchFailures();
        platform::SetClockForTesting({});
        ClearDataFolders();
        ServiceTest::TearDown();
    }

    // Bounded: a worker that has not ended after 20 s has hung.
    static bool WaitForFetch() {
        for (int i = 0; i < 2000 && IsOnlineListFetchRunning(); ++i) platform::SleepMs(10);
        return !IsOnlineListFetchRunning();
    }

    std::string Root() const { return dir_.path() + "data/KELVARO/"; }
    std::string CacheFile(const std::string& id) const { return Root() + "CACHE/" + id; }
    std::string LocalFile(const std::string& name) const { return Root() + "LOCAL/" + name; }
    static std::string ElementPath(const std::string& id) {
        return "/0.4/playlist/get_element/" + id + ".json";
    }
};
