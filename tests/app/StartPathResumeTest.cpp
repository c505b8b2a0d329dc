#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/startup/SingleInstance.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavWriter.h"

// The player started with 从上次中断位置继续 on and a place saved inside the last track of the
// default list: with 启动时自动播放 on and without a file it resumes that track there; a file given
// on the command line or handed to the running player plays from its own beginning, whether the
// saved place lies inside it, past its end or in the same entry of the list.
namespace {

constexpr std::size_t kSamplesPerSecond = 48000 * 2;

// The first steady stretch of what the device received (of `value`, or of any sound when 0): the
// value of the first run of one value longer than 0.1 s, and how long it lasted with the fade-in
// or crossfade that rose to it (in samples of both channels). A fade at an end makes short runs
// of its own.
struct FirstRun {
    std::int16_t value = 0;
    std::size_t samples = 0;
    bool ended = false;  // something else (or silence) followed it
};

FirstRun FindFirstRun(const std::vector<std::int16_t>& heard, std::int16_t value = 0) {
    FirstRun run;
    std::size_t i = 0;
    while (i < heard.size()) {
        std::size_t j = i;
        while (j < heard.size() && heard[j] == heard[i]) ++j;
        if (heard[i] != 0 && (value == 0 || heard[i] == value) && j - i > kSamplesPerSecond / 10) {
            // Back over the short runs of a fade-in, or of a crossfade from what played before,
            // that rose to it.
            std::size_t k = i;
            while (k > 0) {
                std::size_t a = k - 1;
                while (a > 0 && heard[a - 1] == heard[k - 1]) --a;
                if (heard[k - 1] == 0 || k - a > kSamplesPerSecond / 10 ||
                    std::abs(heard[k - 1]) > std::abs(heard[k])) {
                    break;
                }
                k = a;
            }
            run.value = heard[i];
            run.samples = j - k;
            run.ended = j < heard.size();
            return run;
        }
        i = j;
    }
    return run;
}

class StartPathResume : public ::testing::Test {
protected:
    void SetUp() override {
        // Three entries of 3 s, each of its own value, and the file to give, of 2 s.
        entries_ = {dir_.Write("a.wav", MakeConstantWav(1000, 3)),
                    dir_.Write("b.wav", MakeConstantWav(2000, 3)),
                    dir_.Write("c.wav", MakeConstantWav(3000, 3))};
        given_ = dir_.Write("given.wav", MakeConstantWav(7000, 2));
        std::string tracks;
        for (const std::string& path : entries_) {
            if (!tracks.empty()) tracks += ",";
            tracks += R"({"filename": ")" + path + R"("})";
        }
        dir_.Write("data/KELVARO/LOCAL/audition.locallist", R"({"focus": 2, "tracks": [)" + tracks + "]}");
        output_ = dir_.File("device.raw");
        alsa_ = dir_.Write("asound.conf",
                           "pcm.!default {\n  type file\n  slave { pcm { type null } }\n  file \"" + output_ +
                               "\"\n  format \"raw\"\n}\n");
    }

    // The saved place: entry `track` of the default list at `offsetMs`.
    void SaveResumePoint(int track, int offsetMs) {
        dir_.Write(
            "data/KELVARO/SYSTEM/CONFIG",
            R"({"version": 4096, "audio_volume": 1.0, "autoplaywhenstart": true, "continuelastbreak": true,)"
            R"( "last_node": {"type": 7, "id": "audition.locallist", "name": "默认", "track": )" +
                std::to_string(track) + R"(, "offset": )" + std::to_string(offsetMs) + "}}");
    }

    std::unique_ptr<ChildProcess> Start(const std::string& file) {
        std::vector<std::string> args = {std::string(KELVARO_BIN_DIR) + "/kelvaro"};
        if (!file.empty()) args.push_back(file);
        return std::make_unique<ChildProcess>(ChildProcess::Options{.args = args, .env = Env()});
    }

    std::map<std::string, std::string> Env() const {
        return {{"HOME", dir_.path()},
                {"XDG_DATA_HOME", dir_.File("data")},
                {"XDG_RUNTIME_DIR", dir_.path()},
                {"QT_QPA_PLATFORM", "offscreen"},
                {"KELVARO_API_BASE", ""},
                {"ALSA_CONFIG_PATH", alsa_}};
    }

    // Lets the player play until the first steady stretch it plays (of `value`, when not 0) has
    // ended, then asks it to quit. What it played first.
    FirstRun PlayFirstRun(ChildProcess& player, std::int16_t value = 0) {
        // Hang guards: 60 s stepped by the child's own progress, and 20 s of sound received
        // (a player that skipped everything writes silence on).
        for (int i = 0; i < 6000 && !player.Wait(10).has_value(); ++i) {
            const std::vector<std::int16_t> heard = Int16Samples(ReadWholeFile(output_));
            if (FindFirstRun(heard, value).ended || heard.size() > 20 * kSamplesPerSecond) break;
        }
        player.Signal(SIGTERM);
        EXPECT_EQ(player.Wait(60000), std::optional<int>(0)) << player.Stderr();
        return FindFirstRun(Int16Samples(ReadWholeFile(output_)), value);
    }

    // Runs the player with `file` on its command line (none when empty).
    FirstRun Run(const std::string& file) { return PlayFirstRun(*Start(file)); }

    TempDir dir_;
    std::vector<std::string> entries_;
    std::string given_, output_, alsa_;
};

// How long a steady stretch of `seconds` lasts at most and at least: a fade at its start or end
// takes a little of it.
void ExpectLength(const FirstRun& run, double seconds) {
    const auto full = static_cast<std::size_t>(seconds * kSamplesPerSecond);
    EXPECT_LE(run.samples, full);
    EXPECT_GE(run.samples, full - kSamplesPerSecond / 4) << "started late or ended early";
}

TEST_F(StartPathResume, WithoutAFileTheLastTrackResumesAtItsPlace) {
    SaveResumePoint(2, 1000);
    const FirstRun run = Run("");
    EXPECT_EQ(run.value, 3000);
    ExpectLength(run, 2.0);
}

TEST_F(StartPathResume, AGivenFilePlaysFromItsOwnStart) {
    struct Case {
        const char* what;
        int offsetMs;
    };
    for (const Case& c : {Case{"the place lies inside the given file", 1000},
                          Case{"the place lies past the given file's end", 5000}}) {
        SCOPED_TRACE(c.what);
        std::remove(output_.c_str());
        SaveResumePoint(2, c.offsetMs);
        const FirstRun run = Run(given_);
        EXPECT_EQ(run.value, 7000);
        ExpectLength(run, 2.0);
    }
}

// The file given is the very entry the place was saved for: asked for again, it plays from its
// start (its own start, not the last list's resume).
TEST_F(StartPathResume, AGivenFileAlreadyInTheListPlaysFromItsStart) {
    SaveResumePoint(1, 1000);
    const FirstRun run = Run(entries_[1]);
    EXPECT_EQ(run.value, 2000);
    ExpectLength(run, 3.0);
}

// A file a second start hands to the running player while it plays the resumed track plays from
// its own start.
TEST_F(StartPathResume, AFileHandedToTheRunningPlayerPlaysFromItsOwnStart) {
    SaveResumePoint(2, 1000);
    const auto first = Start("");
    // A hang guard of 60 s, stepped by the child's own progress.
    for (int i = 0; i < 6000 && FindFirstRun(Int16Samples(ReadWholeFile(output_)), 3000).samples == 0; ++i) {
        ASSERT_FALSE(first->Wait(10).has_value()) << first->Stderr();
    }
    setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    ASSERT_TRUE(FindRunningInstance().has_value()) << first->Stderr();
    ChildProcess second({.args = {std::string(KELVARO_BIN_DIR) + "/kelvaro", given_}, .env = Env()});
    EXPECT_EQ(second.Wait(), kHandedOverStatus) << second.Stderr();
    const FirstRun run = PlayFirstRun(*first, 7000);
    EXPECT_EQ(run.value, 7000);
    ExpectLength(run, 2.0);
}

}  // namespace
