#include <gtest/gtest.h>

#include <signal.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavWriter.h"

namespace {

// `kelvaro FILE`: the file is added to the default local list and played while the player window
// is open.
class CommandLinePlay : public ::testing::Test {
protected:
    void SetUp() override {
        WavOptions o;
        o.rate = 48000;
        samples_ = MakeSamples(o, 48000, 11);
        // The first frame is not silent, so the file's start can be found in the output.
        samples_[0] = 0x34;
        samples_[1] = 0x12;
        wav_ = dir_.Write("track.wav", MakeWav(o, samples_));
        // Volume 1.0, so that the output is the file's own samples.
        dir_.Write("data/KELVARO/SYSTEM/CONFIG", R"({"version": 4096, "audio_volume": 1.0})");
    }

    // Starts `kelvaro FILE`; the player window (offscreen) stays open after the file has played,
    // until `done` says what the test waits for has happened; then the program is asked to quit as
    // the desktop does at logout (SIGTERM) and must save and exit normally.
    template <typename Done>
    std::optional<int> Run(const std::string& alsaConfig, Done done, std::string* errors = nullptr) {
        ChildProcess player(ChildProcess::Options{
            .args = {std::string(KELVARO_BIN_DIR) + "/kelvaro", wav_},
            .env = {{"HOME", dir_.path()},
                    {"XDG_DATA_HOME", dir_.File("data")},
                    // The test's own folder: a runtime folder that does not exist would fall back to
                    // the shared one, where another running player takes the path instead.
                    {"XDG_RUNTIME_DIR", dir_.path()},
                    {"QT_QPA_PLATFORM", "offscreen"},
                    {"KELVARO_API_BASE", ""},
                    {"ALSA_CONFIG_PATH", alsaConfig}}});
        // A hang guard of 60 s, stepped by the child's own progress.
        for (int i = 0; i < 6000 && !done(player) && !player.Wait(10).has_value(); ++i) {
        }
        player.Signal(SIGTERM);
        const auto status = player.Wait(60000);
        if (errors) *errors = player.Stderr();
        return status;
    }

    TempDir dir_;
    std::string samples_;
    std::string wav_;
};

TEST_F(CommandLinePlay, PlaysThroughAlsaAndExits) {
    const std::string output = dir_.File("device.raw");
    const std::string config = dir_.Write("asound.conf", "pcm.!default {\n  type file\n  slave { pcm { type null } }\n"
                                                         "  file \"" + output + "\"\n  format \"raw\"\n}\n");
    const std::vector<std::int16_t> source = Int16Samples(samples_);
    // Done once the device has received the whole file and 3 s after it: more than a turn of the
    // output's buffer, whose played blocks nothing fills once the list has ended.
    const std::size_t after = 48000 * 2 * 3;
    const auto heardAll = [&](ChildProcess&) {
        const std::vector<std::int16_t> heard = Int16Samples(ReadWholeFile(output));
        std::size_t start = 0;
        while (start < heard.size() && heard[start] == 0) ++start;
        return start < heard.size() && heard.size() >= start + source.size() + after;
    };
    ASSERT_EQ(Run(config, heardAll), std::optional<int>(0));
    // What the device received: silence, the file's samples as the 16-bit conversion gives them,
    // silence to the end.
    const std::vector<std::int16_t> heard = Int16Samples(ReadWholeFile(output));
    std::size_t start = 0;
    while (start < heard.size() && heard[start] == 0) ++start;
    ASSERT_GE(heard.size(), start + source.size() + after);
    ASSERT_EQ(start % 2, 0u);
    for (std::size_t i = 0; i < source.size(); ++i) {
        const std::int16_t v = source[i];
        const auto expected = v >= 0 ? v : static_cast<std::int16_t>(32767.0f * (static_cast<float>(v) / 32768.0f));
        ASSERT_EQ(heard[start + i], expected) << "sample " << i;
    }
    for (std::size_t i = start + source.size(); i < heard.size(); ++i) ASSERT_EQ(heard[i], 0) << i;
}

// With no sound device at all the output runs into nothing at the pace of the clock, and the
// program still quits normally when asked.
TEST_F(CommandLinePlay, WithoutADeviceThePlayerRunsAndQuits) {
    const std::string config = dir_.Write("empty.conf", "# no devices\n");
    std::string errors;
    const auto told = [](ChildProcess& p) { return p.Stderr().find("does not open") != std::string::npos; };
    ASSERT_EQ(Run(config, told, &errors), std::optional<int>(0));
    EXPECT_NE(errors.find("does not open"), std::string::npos) << errors;
}

// A device whose pipe's reader ends while a track plays: the write that finds it gone fails and
// the program goes on (it neither dies of SIGPIPE nor stands still). The loss is said once in the
// log, the track plays on into nothing to its end, and the next one (the track again, under
// repeat one) opens the device anew, whose new reader again takes its half second. Asked to quit,
// the program saves and exits normally.
TEST_F(CommandLinePlay, ADeviceLostWhilePlayingIsTriedAgainAtTheNextTrack) {
    dir_.Write("data/KELVARO/SYSTEM/CONFIG", R"({"version": 4096, "audio_volume": 1.0, "track_mode": 3})");
    const std::string taken = dir_.File("taken.raw");
    const std::string config = dir_.Write("asound.conf",
                                          "pcm.!default {\n  type file\n  slave { pcm { type null } }\n"
                                          "  file \"|head -c 96000 >> " +
                                              taken + "\"\n  format \"raw\"\n}\n");
    const auto losses = [](const std::string& log) {
        std::size_t n = 0, at = 0;
        while ((at = log.find("was lost", at)) != std::string::npos) {
            ++n;
            ++at;
        }
        return n;
    };
    const auto threeLosses = [&](ChildProcess& p) { return losses(p.Stderr()) >= 3; };
    std::string errors;
    ASSERT_EQ(Run(config, threeLosses, &errors), std::optional<int>(0)) << errors;
    const std::size_t lost = losses(errors);
    EXPECT_GE(lost, 3u) << errors;
    // Each loss was said once: by then its reader had taken its share, and no more.
    const std::size_t takenBytes = ReadWholeFile(taken).size();
    EXPECT_GE(takenBytes, lost * 96000) << errors;
    EXPECT_LE(takenBytes, (lost + 1) * 96000) << errors;
    EXPECT_EQ(errors.find("does not open"), std::string::npos) << errors;
}

}  // namespace
