#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavWriter.h"

namespace {

// A player whose service and lyric server take every request and never answer: the update
// check, the recommendations and the lyric search of the track it plays all hang on them. Asked to
// end (SIGTERM, as the desktop asks at logout), it ends at once all the same, and saves what it
// saves at every end: the settings and the default list with the track in it.
TEST(ProgramEnd, ServersThatNeverAnswerDoNotHoldTheEnd) {
    TempDir dir;
    const std::string silent = R"({"stall": -1})";
    const std::string answers = R"({"/0.4/client/get_update.json": )" + silent +
                                R"(, "/0.4/radio/get_recommendation.json": )" + silent + R"(, "/0.2/": )" + silent + "}";
    TestService service(dir.path(), answers);
    ASSERT_TRUE(service.running());
    const std::string track = dir.Write("song.wav", MakeWavWithFrames(WavOptions{}, 44100 * 30));
    ChildProcess player(ChildProcess::Options{
        .args = {std::string(KELVARO_BIN_DIR) + "/kelvaro", track},
        .env = {{"HOME", dir.path()},
                {"XDG_DATA_HOME", dir.File("data")},
                {"XDG_RUNTIME_DIR", dir.path()},
                {"QT_QPA_PLATFORM", "offscreen"},
                {"KELVARO_API_BASE", service.base()},
                {"KELVARO_LYRIC_BASE", service.base()},
                {"ALSA_CONFIG_PATH", "/dev/null"}}});
    const auto asked = [&service](const std::string& path) {
        for (const ServiceRequest& r : service.ParsedRequests())
            if (r.path == path) return true;
        return false;
    };
    // A hang guard of 60 s, stepped by the child's own progress.
    for (int i = 0; i < 6000 && !(asked("/0.4/client/get_update.json") && asked("/0.2/")); ++i) {
        ASSERT_FALSE(player.Wait(10).has_value()) << player.Stderr();
    }
    ASSERT_TRUE(asked("/0.4/client/get_update.json")) << player.Stderr();
    ASSERT_TRUE(asked("/0.2/")) << "the lyric search of the track playing\n" << player.Stderr();
    // What the end writes, gone before it: it must come back.
    const std::string config = dir.File("data/KELVARO/SYSTEM/CONFIG");
    std::filesystem::remove(config);

    player.Signal(SIGTERM);
    // Well above what the end needs, well below the minute a request is allowed in all.
    const std::optional<int> status = player.Wait(20000);
    ASSERT_TRUE(status.has_value()) << "still held after 20 s\n" << player.Stderr();
    EXPECT_EQ(*status, 0) << player.Stderr();
    EXPECT_TRUE(std::filesystem::exists(config)) << "the settings were not saved";
    const std::string list = ReadWholeFile(dir.File("data/KELVARO/LOCAL/audition.locallist"));
    EXPECT_NE(list.find("song.wav"), std::string::npos) << list;
}

}  // namespace
