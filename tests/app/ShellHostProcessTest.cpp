#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavWriter.h"

namespace {

// The lines of the fake host's output that begin with `prefix` (the prefix taken off).
std::vector<std::string> LinesOf(const std::string& output, const std::string& prefix) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < output.size()) {
        const std::size_t end = output.find('\n', at);
        const std::string line = output.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.starts_with(prefix)) lines.push_back(line.substr(prefix.size()));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

// The fake host, starting the player in the test's private folders with the test service and
// that ALSA configuration; `args` follow the player's path (the host's number, the track ids).
ChildProcess::Options HostOptions(const TempDir& dir, const TestService& service, const std::string& alsa,
                                  const std::vector<std::string>& args) {
    ChildProcess::Options options{.args = {std::string(KELVARO_BIN_DIR) + "/FakeShellHost",
                                           std::string(KELVARO_BIN_DIR) + "/kelvaro"},
                                  .env = {{"HOME", dir.path()},
                                          {"XDG_DATA_HOME", dir.File("data")},
                                          {"XDG_CONFIG_HOME", dir.File("config")},
                                          {"XDG_RUNTIME_DIR", dir.path()},
                                          {"QT_QPA_PLATFORM", "offscreen"},
                                          {"KELVARO_API_BASE", service.base()},
                                          {"ALSA_CONFIG_PATH", alsa}}};
    options.args.insert(options.args.end(), args.begin(), args.end());
    return options;
}

// A host process starts the real player in the background mode: the player attaches, plays the
// host's track from the service through the ALSA file device, answers and pings, and ends on its
// own once the host stops answering. The host goes silent only once it has heard the track played
// out, so nothing here depends on how fast the machine is.
TEST(ShellHostProcess, AHostStartsThePlayerPlaysATrackAndTheRunEndsWhenTheHostFallsSilent) {
    TempDir dir;
    TestService service(dir.File("service/"));
    ASSERT_TRUE(service.running());
    WavOptions o;
    o.rate = 48000;
    std::string samples = MakeSamples(o, 24000, 5);
    samples[0] = 0x34;  // the first frame is not silent, so the track's start can be found
    samples[1] = 0x12;
    std::ofstream(service.filesFolder() + "tr42.wav", std::ios::binary) << MakeWav(o, samples);
    const std::string output = dir.File("device.raw");
    const std::string alsa = dir.Write("asound.conf",
                                       "pcm.!default {\n  type file\n  slave { pcm { type null } }\n"
                                       "  file \"" +
                                           output + "\"\n  format \"raw\"\n}\n");

    ChildProcess host(HostOptions(dir, service, alsa, {"4711", "tr42"}));
    ASSERT_TRUE(host.Wait(110000).has_value()) << host.Stdout();
    const std::string said = host.Stdout();

    const auto started = LinesOf(said, "started ");
    ASSERT_EQ(started.size(), 1u) << said;
    EXPECT_EQ(LinesOf(said, "attached "), started) << "the player's process id";
    EXPECT_EQ(LinesOf(said, "answer set_volume_101 "), std::vector<std::string>{"2147483649"});
    EXPECT_EQ(LinesOf(said, "answer set_volume_100 "), std::vector<std::string>{"1"});
    EXPECT_EQ(LinesOf(said, "answer get_volume "), std::vector<std::string>{"100"});
    EXPECT_EQ(LinesOf(said, "answer play "), std::vector<std::string>{"1"});
    EXPECT_EQ(LinesOf(said, "answer play_bad "), std::vector<std::string>{"2147483649"});
    // One report for the one track, described by the service.
    EXPECT_EQ(LinesOf(said, "now_playing "),
              std::vector<std::string>{
                  "{\"album\":\"专辑一\",\"artist\":\"艺人一\",\"duration\":180000,\"title\":\"曲目 tr42\"}"})
        << said;
    EXPECT_EQ(LinesOf(said, "played_out").size(), 1u) << said;
    const auto pings = LinesOf(said, "ping ");
    ASSERT_FALSE(pings.empty()) << said;
    for (const std::string& ping : pings) EXPECT_LT(std::stoll(ping), 1ll << 30);
    // Every keep-alive was answered until the host went silent; then the player ended by itself.
    ASSERT_EQ(LinesOf(said, "silent").size(), 1u) << said;
    EXPECT_EQ(LinesOf(said, "exited "), std::vector<std::string>{"0"}) << said << host.Stderr();

    // Heard through the device: the track's samples as the 16-bit conversion gives them.
    const std::vector<std::int16_t> source = Int16Samples(samples);
    const std::vector<std::int16_t> heard = Int16Samples(ReadWholeFile(output));
    std::size_t begin = 0;
    while (begin < heard.size() && heard[begin] == 0) ++begin;
    ASSERT_GE(heard.size(), begin + source.size()) << said << host.Stderr();
    for (std::size_t i = 0; i < source.size(); ++i) {
        const std::int16_t v = source[i];
        const auto expected =
            v >= 0 ? v : static_cast<std::int16_t>(32767.0f * (static_cast<float>(v) / 32768.0f));
        ASSERT_EQ(heard[begin + i], expected) << "sample " << i;
    }

    // The host's audition list lived in memory only: no file of the user's holds its track.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.File("data"))) {
        if (!entry.is_regular_file()) continue;
        EXPECT_EQ(ReadWholeFile(entry.path().string()).find("tr42"), std::string::npos) << entry.path();
    }
}

// After the host played two tracks, its previous and next play the tracks they name, and each is
// reported as it is described, as a play request's is.
TEST(ShellHostProcess, PreviousAndNextAreReportedWithTheTracksTheyPlay) {
    TempDir dir;
    TestService service(dir.File("service/"));
    ASSERT_TRUE(service.running());
    WavOptions o;
    o.rate = 48000;
    // Longer than the whole run, so that neither track ends on its own.
    for (const char* id : {"tr51", "tr52"})
        std::ofstream(service.filesFolder() + id + ".wav", std::ios::binary) << MakeConstantWav(1000, 60);
    const std::string alsa = dir.Write("asound.conf", "pcm.!default {\n  type null\n}\n");
    ChildProcess host(HostOptions(dir, service, alsa, {"4712", "tr51", "tr52"}));
    ASSERT_TRUE(host.Wait(110000).has_value()) << host.Stdout();
    const std::string said = host.Stdout();
    EXPECT_EQ(LinesOf(said, "answer previous "), std::vector<std::string>{"1"}) << said;
    EXPECT_EQ(LinesOf(said, "answer next "), std::vector<std::string>{"1"}) << said;
    const auto report = [](const std::string& id) {
        return "{\"album\":\"专辑一\",\"artist\":\"艺人一\",\"duration\":180000,\"title\":\"曲目 " + id + "\"}";
    };
    EXPECT_EQ(LinesOf(said, "now_playing "),
              (std::vector<std::string>{report("tr51"), report("tr52"), report("tr51"), report("tr52")}))
        << said;
    EXPECT_EQ(LinesOf(said, "exited "), std::vector<std::string>{"0"}) << said << host.Stderr();
}

}  // namespace

namespace {

// A request for a host that cannot be reached serves nobody: the run ends at once, windowless.
TEST(ShellHostProcess, ARequestForAHostWithoutAnEndpointEndsTheRun) {
    TempDir dir;
    ChildProcess player(
        ChildProcess::Options{.args = {std::string(KELVARO_BIN_DIR) + "/kelvaro", "/shellapp=999"},
                              .env = {{"HOME", dir.path()},
                                      {"XDG_DATA_HOME", dir.File("data")},
                                      {"XDG_CONFIG_HOME", dir.File("config")},
                                      {"XDG_RUNTIME_DIR", dir.path()},
                                      {"QT_QPA_PLATFORM", "offscreen"},
                                      {"KELVARO_API_BASE", ""},
                                      {"ALSA_CONFIG_PATH", "/dev/null"}}});
    EXPECT_EQ(player.Wait(60000), std::optional<int>(0));
    EXPECT_NE(player.Stderr().find("has no endpoint"), std::string::npos) << player.Stderr();
}

}  // namespace
