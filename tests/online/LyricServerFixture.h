#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/services/ServiceState.h"
#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"
#include "core/text/TextConvert.h"
#include "engine/player/NowPlaying.h"
#include "library/collections/OpenLists.h"
#include "online/lyrics/LyricWorkers.h"
#include "online/lyrics/NowPlayingLyrics.h"
#include "online/lyrics/OnlineTrackLyrics.h"
#include "online/service/ServiceAddress.h"
#include "platform/Clock.h"
#include "tests/online/ServiceFixture.h"

// The test service as the lyric server (its signing constant set), a data folder of the test's
// own (root dir/data/KELVARO/), the services marked running and the workers' pauses skipped.
// Every lyric worker has ended after each test, and the lyric state is emptied.
class LyricServerTest : public ServiceTest {
protected:
    LyricServerTest()
        : lyricBase_("KELVARO_LYRIC_BASE", service_.base()),
          lyricKey_("KELVARO_LYRIC_KEY", TestService::kLyricKey) {}

    void SetUp() override {
        ServiceTest::SetUp();
        DataFolderPlaces places;
        places.appDataFolder = Utf8ToWide(dir_.path() + "data/");
        std::filesystem::create_directories(dir_.path() + "data");
        ASSERT_TRUE(SetupDataFolders(places));
        gSettings = Settings();
        SetLyricWorkerPause([] {});
        SetServicesRunning(true);
    }
    void TearDown() override {
        OpenGates();
        SetServicesRunning(false);
        JoinLyricWorkers();
        JoinOnlineLyricThread();
        ClearLyricResults();
        LoadOrQueueLyric(nullptr);
        gLyricPreview.Reset();
        ClearNowPlaying();
        SetPlayingLocalList(nullptr);
        SetDownloadedPictureSink(nullptr);
        SetLyricWorkerPause(nullptr);
        gSettings = Settings();
        ClearDataFolders();
        ServiceTest::TearDown();
    }

    // Bounded: a worker that has not ended after 20 s has hung.
    template <typename Running>
    static bool WaitWhileRunning(Running running) {
        for (int i = 0; i < 2000 && running(); ++i) platform::SleepMs(10);
        return !running();
    }
    static bool WaitForSearch() { return WaitWhileRunning(IsLyricSearchRunning); }
    static bool WaitForAutoDownload() { return WaitWhileRunning(IsLyricAutoDownloadRunning); }
    static bool WaitForOnlineLyrics() { return WaitWhileRunning(IsOnlineLyricThreadRunning); }

    // A generated file of the service held back until OpenGate(name).
    void OpenGate(const std::string& name) { std::ofstream(service_.filesFolder() + name) << "open"; }
    void OpenGates() {
        for (const std::string& name : gates_) OpenGate(name);
    }
    std::string Gate(const std::string& name) {
        gates_.push_back(name);
        return name;
    }
    // Waits until the service has received a request for the path (the worker is in its transfer).
    bool WaitForRequest(const std::string& path) {
        return WaitWhileRunning([&] { return CountRequests(path) == 0; });
    }

    std::string Root() const { return dir_.path() + "data/KELVARO/"; }
    std::string LyricFolder() const { return Root() + "LYRIC/"; }
    std::string AlbumFolder() const { return Root() + "IMAGE/ALBUM/"; }
    std::string ArtistFolder() const { return Root() + "IMAGE/ARTIST/"; }
    std::string LyricCache() const { return Root() + "CACHE/LYRIC/"; }

    // The names of the files directly in a folder, sorted.
    static std::vector<std::string> FilesIn(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // The texts of the lines of a lyric document, in order.
    static std::vector<std::u16string> LineTexts(const LyricDocument& document) {
        ByteLockGuard guard(document.lock);
        std::vector<std::u16string> texts;
        for (const LyricLine& line : document.lines) texts.push_back(document.texts[line.textIndex]);
        return texts;
    }

    ScopedEnvVar lyricBase_;
    ScopedEnvVar lyricKey_;
    std::vector<std::string> gates_;
};
