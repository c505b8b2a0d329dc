#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/services/ServiceState.h"
#include "core/settings/DataFolders.h"
#include "core/text/TextConvert.h"
#include "online/http/DownloadDoneCallback.h"
#include "online/images/ImageFetch.h"
#include "platform/Clock.h"
#include "platform/ImageEncoder.h"
#include "tests/online/ServiceFixture.h"

// The bytes of a PNG picture of one colour (0xRRGGBB), made for the test.
inline std::string SolidPng(const std::string& folder, std::uint32_t rgb, std::int32_t w = 40,
                            std::int32_t h = 40) {
    const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, 0xFF000000u | rgb);
    const std::string path =
        folder + "solid-" + std::to_string(rgb) + "-" + std::to_string(w) + "x" + std::to_string(h) + ".png";
    if (!platform::WritePngFile(path, pixels.data(), w, h)) return {};
    return ReadWholeFile(path);
}

// Counts the downloads it hears of.
struct CountingCallback : DownloadDoneCallback {
    std::atomic<int> done{0};
    void OnDownloadDone(int result) override { done += result == 0; }
};

// The test service, a data folder of the test's own (root dir/data/KELVARO/) and the services
// marked running; the picture fetch worker pauses for nothing between fetches. Every worker has
// ended and the requests are forgotten after each test.
class PictureServiceTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        DataFolderPlaces places;
        places.appDataFolder = Utf8ToWide(dir_.path() + "data/");
        std::filesystem::create_directories(dir_.path() + "data");
        ASSERT_TRUE(SetupDataFolders(places));
        SetImageFetchPauseForTesting(0);
        SetServicesRunning(true);
    }
    void TearDown() override {
        HoldImageFetchForTesting(false);
        EXPECT_TRUE(WaitUntil([] { return !IsImageFetchRunning(); }));
        SetServicesRunning(false);
        JoinImageFetch();
        ForgetImageRequestsForTesting();
        SetImageFetchPauseForTesting(kImageFetchPauseMs);
        platform::SetClockForTesting({});
        ClearDataFolders();
        ServiceTest::TearDown();
    }

    // Bounded: what has not happened after 20 s has hung.
    template <typename Test>
    static bool WaitUntil(Test done) {
        for (int i = 0; i < 2000 && !done(); ++i) platform::SleepMs(10);
        return done();
    }

    std::string Root() const { return dir_.path() + "data/KELVARO/"; }
    std::string CachedImage(const std::string& id) const { return Root() + "CACHE/IMAGE/" + id + ".image"; }
    // Puts a picture in the service's files folder under the name.
    std::string Serve(const std::string& name, const std::string& bytes) const {
        const std::string path = service_.filesFolder() + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        dir_.Write(path.substr(dir_.path().size()), bytes);
        return path;
    }
    static std::string ImagesPath(const std::string& id) {
        const std::string kind = id.rfind("ar", 0) == 0   ? "artist"
                                 : id.rfind("al", 0) == 0 ? "album"
                                                          : "track";
        return "/0.4/" + kind + "/get_images/" + id + ".json";
    }
    // The identifiers whose addresses were asked, in order.
    std::vector<std::string> AskedIds() const {
        std::vector<std::string> ids;
        for (const auto& r : Requests()) {
            const std::size_t at = r.path.find("/get_images/");
            if (at != std::string::npos) ids.push_back(r.path.substr(at + 12, r.path.size() - at - 12 - 5));
        }
        return ids;
    }
};
