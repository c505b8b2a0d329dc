#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavWriter.h"

// The player started with 启动时自动播放 and 从上次中断位置继续 on and a place saved inside the
// last track of the default list: without a file it resumes that track there; a file given on the
// command line plays from its own beginning, whether the saved place lies inside it, past its end
// or in the same entry of the list.
namespace {

constexpr std::size_t kSamplesPerSecond = 48000 * 2;

// The first steady stretch of what the device received: the value of the first run of one value
// longer than 0.1 s, and how long it lasted (in samples of both channels). A fade at a start or an
// end makes a few short runs of its own.
struct FirstRun {
    std::int16_t value = 0;
    std::size_t samples = 0;
    bool ended = false;  // something else (or silence) followed it
};

FirstRun FindFirstRun(const std::vector<std::int16_t>& heard) {
    FirstRun run;
    std::size_t i = 0;
    while (i < heard.size()) {
        std::size_t j = i;
        while (j < heard.size() && heard[j] == heard[i]) ++j;
        if (heard[i] != 0 && j - i > kSamplesPerSecond / 10) {
            run.value = heard[i];
            run.samples = j - i;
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

    // Runs the player (with `file` on its command line unless empty) until the first steady
    // stretch it plays has ended, then asks it to quit. What it played first.
    FirstRun Run(const std::string& file) {
        std::vector<std::string> args = {std::string(KELVARO_BIN_DIR) + "/kelvaro"};
        if (!file.empty()) args.push_back(file);
        ChildProcess player(ChildProcess::Options{.args = args,
                                                  .env = {{"HOME", dir_.path()},
                                                          {"XDG_DATA_HOME", dir_.File("data")},
                                                          {"XDG_RUNTIME_DIR", dir_.path()},
                                                          {"QT_QPA_PLATFORM", "offscreen"},
                                                          {"KELVARO_API_BASE", ""},
                                                          {"ALSA_CONFIG_PATH", alsa_}}});
        FirstRun run;
        // A hang guard of 60 s, stepped by the child's own progress.
        for (int i = 0; i < 6000 && !player.Wait(10).has_value(); ++i) {
            run = FindFirstRun(Int16Samples(ReadWholeFile(output_)));
            if (run.ended) break;
        }
        player.Signal(SIGTERM);
        EXPECT_EQ(player.Wait(60000), std::optional<int>(0)) << player.Stderr();
        return FindFirstRun(Int16Samples(ReadWholeFile(output_)));
    }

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

}  // namespace
