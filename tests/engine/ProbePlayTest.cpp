#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/decoders/Decoder.h"
#include "tests/engine/CodecFiles.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DecodeAll.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"
#include "tests/support/WavWriter.h"

namespace {

std::uint32_t U32At(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
    return v;
}

std::uint16_t U16At(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1])
                                                                             << 8);
}

// What `kelvaro-probe play --out` writes is a valid WAV file of 48 kHz 16-bit stereo: its header
// says so field by field, and both the program's WAV decoder and ffmpeg read back every sample.
TEST(ProbePlay, TheCaptureIsAValidWavFile) {
    TempDir dir;
    WavOptions o;
    o.rate = 48000;
    const std::string source = dir.Write("a.wav", MakeWavWithFrames(o, 24000));
    const std::string capture = dir.File("heard.wav");
    const Json::Value out = RunProbeJson(dir, {"play", source, "--out", capture});
    EXPECT_TRUE(out["ended"].asBool());

    const std::string bytes = ReadWholeFile(capture);
    ASSERT_GT(bytes.size(), 44u + 4 * 24000);
    const std::string data = bytes.substr(44);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(U32At(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(U32At(bytes, 16), 16u);
    EXPECT_EQ(U16At(bytes, 20), 1);        // integer PCM
    EXPECT_EQ(U16At(bytes, 22), 2);        // channels
    EXPECT_EQ(U32At(bytes, 24), 48000u);   // frames per second
    EXPECT_EQ(U32At(bytes, 28), 192000u);  // bytes per second
    EXPECT_EQ(U16At(bytes, 32), 4);        // bytes per frame
    EXPECT_EQ(U16At(bytes, 34), 16);       // bits per sample
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(U32At(bytes, 40), data.size());

    OpenedFile opened = OpenForPlay(capture);
    ASSERT_TRUE(opened.decoder) << "the WAV decoder refuses the capture";
    EXPECT_FALSE(opened.system);
    EXPECT_TRUE(DecodeAll(*opened.decoder) == data);
    EXPECT_TRUE(FfmpegDecode(capture, dir.path()) == data);
}

// A list with nothing in it has nothing to play: the probe says so and fails at once, without
// waiting for an end of the list that never comes and without a capture.
TEST(ProbePlay, AListWithoutEntriesIsRefusedAtOnce) {
    TempDir dir;
    const std::string empty = dir.Write("empty.locallist", R"({"tracks": [], "focus": -1})");
    const std::string bare = dir.Write("bare.locallist", "{}");
    const struct {
        std::vector<std::string> lists;
        const char* says;
    } cases[] = {
        {{empty}, "has no entries"},
        {{bare}, "has no entries"},
        {{empty, bare}, "the lists have no entries"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lists.size());
        const std::string capture = dir.File("heard.wav");
        ChildProcess::Options options;
        options.args = {std::string(KELVARO_BIN_DIR) + "/kelvaro-probe", "play"};
        options.args.insert(options.args.end(), c.lists.begin(), c.lists.end());
        options.args.insert(options.args.end(), {"--out", capture});
        options.env = {{"XDG_RUNTIME_DIR", dir.path()}, {"ALSA_CONFIG_PATH", "/dev/null"}};
        ChildProcess probe(options);
        // Well within the probe's own guard of two minutes for a playback that never ends.
        const auto status = probe.Wait(60000);
        ASSERT_TRUE(status.has_value()) << "the probe waited for a list with nothing to play";
        EXPECT_EQ(*status, 1);
        EXPECT_NE(probe.Stderr().find(c.says), std::string::npos) << probe.Stderr();
        EXPECT_EQ(probe.Stdout(), "");
        EXPECT_FALSE(std::filesystem::exists(capture));
    }
}

}  // namespace
