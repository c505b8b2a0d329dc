#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"
#include "tests/support/WavWriter.h"

namespace {

// The player on the offscreen platform, with its data below `dir`, the test service for its
// servers and no sound device, started with the one argument.
ChildProcess::Options PlayerStarted(const TempDir& dir, const TestService& service,
                                    const std::string& argument) {
    return ChildProcess::Options{.args = {std::string(KELVARO_BIN_DIR) + "/kelvaro", argument},
                                 .env = {{"HOME", dir.path()},
                                         {"XDG_DATA_HOME", dir.File("data")},
                                         {"XDG_RUNTIME_DIR", dir.path()},
                                         {"QT_QPA_PLATFORM", "offscreen"},
                                         {"KELVARO_API_BASE", service.base()},
                                         {"KELVARO_LYRIC_BASE", service.base()},
                                         {"ALSA_CONFIG_PATH", "/dev/null"}}};
}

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
    ChildProcess player(PlayerStarted(dir, service, track));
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

// Files that a half-finished download or a preallocated copy left: the real encoders' audio, then
// a gibibyte of zeros (sparse: no disk is used). The player started with one of them, or with a
// folder that holds them all, reads their tags and plays; asked to end, it ends and saves the
// list with them in it. The Ogg and ADTS files held the tags' read, the open or the decode for
// minutes and the player with them, deaf to the request to end; the FLAC file held it for seconds.
struct TailCase {
    const char* label;
    const char* name;  // the one file as the argument; null: the folder of all three
};

class ProgramEndBehindAudio : public ::testing::TestWithParam<TailCase> {};

TEST_P(ProgramEndBehindAudio, ZerosBehindTheAudioDoNotHoldThePlayOrTheEnd) {
    TempDir dir;
    TestService service(dir.path());
    ASSERT_TRUE(service.running());
    // A second of audio: the decode reaches the zeros while the track plays.
    const std::string wav = dir.Write("source.wav", MakeWavWithFrames(WavOptions{}, 44100));
    std::filesystem::create_directories(dir.File("music"));
    const std::vector<std::pair<std::string, std::vector<std::string>>> encoders = {
        {"vorbis.ogg", {"/usr/bin/oggenc", "-Q", wav, "-o", dir.File("music/vorbis.ogg")}},
        {"adts.aac",
         {"/usr/bin/ffmpeg", "-v", "error", "-y", "-i", wav, "-c:a", "aac", "-f", "adts",
          dir.File("music/adts.aac")}},
        {"free.flac", {"/usr/bin/flac", "-s", "-f", "-o", dir.File("music/free.flac"), wav}},
    };
    for (const auto& [name, command] : encoders) {
        ASSERT_TRUE(RunToolChecked(command));
        const std::string file = dir.File("music/" + name);
        const auto padded = static_cast<off_t>(std::filesystem::file_size(file) + (std::uint64_t{1} << 30));
        ASSERT_EQ(::truncate(file.c_str(), padded), 0);
    }
    const char* one = GetParam().name;
    const std::string argument = one ? dir.File(std::string("music/") + one) : dir.File("music");
    ChildProcess player(PlayerStarted(dir, service, argument));
    // The lyric search of the track playing: its open is done. A hang guard of 60 s.
    const auto searched = [&service] {
        for (const ServiceRequest& r : service.ParsedRequests())
            if (r.path.rfind("/0.2/", 0) == 0) return true;
        return false;
    };
    for (int i = 0; i < 6000 && !searched(); ++i) {
        ASSERT_FALSE(player.Wait(10).has_value()) << player.Stderr();
    }
    ASSERT_TRUE(searched()) << "no track plays\n" << player.Stderr();

    player.Signal(SIGTERM);
    const std::optional<int> status = player.Wait(20000);
    ASSERT_TRUE(status.has_value()) << "still held after 20 s\n" << player.Stderr();
    EXPECT_EQ(*status, 0) << player.Stderr();
    EXPECT_TRUE(std::filesystem::exists(dir.File("data/KELVARO/SYSTEM/CONFIG")));
    const std::string list = ReadWholeFile(dir.File("data/KELVARO/LOCAL/audition.locallist"));
    for (const auto& [name, command] : encoders) {
        if (!one || name == one) EXPECT_NE(list.find(name), std::string::npos) << list;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ProgramEndBehindAudio,
                         ::testing::Values(TailCase{"Vorbis", "vorbis.ogg"}, TailCase{"Adts", "adts.aac"},
                                           TailCase{"Flac", "free.flac"}, TailCase{"AFolder", nullptr}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
