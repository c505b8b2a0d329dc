#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/engine/CodecFiles.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavWriter.h"

// FFmpeg lives in a module of the program's own that is loaded when a file needs it: the program
// itself does not link it, and a module that is missing or cannot be loaded makes those formats
// fail to open with a message, while everything else plays on.

namespace {

namespace fs = std::filesystem;

struct ModuleCase {
    const char* name;
    const char* module;   // "real": the build's module; "": none; "garbage": bytes; else a path to copy
    const char* message;  // what standard error must say; null when the module loads
};

// A program folder of its own: bin/kelvaro-probe, and lib/kelvaro/kelvaro-ffmpeg.so as the case
// says. The probe is copied (not linked): the program finds its folder from its real path.
std::string MakeProgramFolder(const TempDir& dir, const ModuleCase& c) {
    fs::create_directories(dir.File("bin"));
    fs::create_directories(dir.File("lib/kelvaro"));
    const std::string probe = dir.File("bin/kelvaro-probe");
    fs::copy_file(std::string(KELVARO_BIN_DIR) + "/kelvaro-probe", probe);
    const std::string module = dir.File("lib/kelvaro/kelvaro-ffmpeg.so");
    const std::string kind = c.module;
    if (kind == "real") {
        fs::copy_file(std::string(KELVARO_BINARY_DIR) + "/lib/kelvaro/kelvaro-ffmpeg.so", module);
    } else if (kind == "garbage") {
        dir.Write("lib/kelvaro/kelvaro-ffmpeg.so", std::string(4096, 'x'));
    } else if (!kind.empty()) {
        fs::copy_file(kind, module);
    }
    return probe;
}

struct ProbeRun {
    int status = -1000;
    std::string out, err;
};

ProbeRun Decode(const std::string& probe, const TempDir& dir, const std::string& file) {
    ChildProcess::Options options;
    options.args = {probe, "decode", file, "--pcm", "/dev/null"};
    options.env = {{"XDG_RUNTIME_DIR", dir.path()}, {"ALSA_CONFIG_PATH", "/dev/null"}};
    ChildProcess child(options);
    ProbeRun run;
    if (const auto status = child.Wait(60000)) run.status = *status;
    run.out = child.Stdout();
    run.err = child.Stderr();
    return run;
}

class FfmpegModule : public ::testing::TestWithParam<ModuleCase> {};

TEST_P(FfmpegModule, FormatsOfTheModuleOpenOnlyWhenItLoadsAndTheRestAlways) {
    const ModuleCase& c = GetParam();
    TempDir dir;
    const std::string probe = MakeProgramFolder(dir, c);
    const std::string wav = dir.Write("tone.wav", MakeWavWithFrames(WavOptions{}, 4410));

    // A format of the program's own does not need the module.
    const ProbeRun plain = Decode(probe, dir, wav);
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.err.find("FFmpeg module"), std::string::npos) << plain.err;

    // APE and TAK (own decoders over FFmpeg) and WMA (the system source), with their PCM bytes.
    const struct {
        const char* file;
        const char* decoded;
    } files[] = {{"taglib/mac-399.ape", "\"decoded_bytes\":626224"},
                 {"mutagen/silence-44-s.tak", "\"decoded_bytes\":649984"},
                 {"taglib/lossless.wma", "\"decoded_bytes\":626224"}};
    for (const auto& [file, decoded] : files) {
        const ProbeRun run = Decode(probe, dir, ThirdParty(file));
        if (!c.message) {
            EXPECT_EQ(run.status, 0) << file << ": " << run.err;
            EXPECT_NE(run.out.find(decoded), std::string::npos) << file << ": " << run.out;
            continue;
        }
        // Refused with a message, not a crash.
        EXPECT_EQ(run.status, 1) << file << ": " << run.err;
        EXPECT_NE(run.err.find("no decoder takes"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("the FFmpeg module cannot be loaded"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FfmpegModule,
                         ::testing::Values(ModuleCase{"Present", "real", nullptr},
                                           ModuleCase{"Missing", "", "No such file"},
                                           ModuleCase{"NotASharedObject", "garbage", "kelvaro-ffmpeg.so"},
                                           ModuleCase{"AnotherLibrary", "/lib/x86_64-linux-gnu/libz.so.1",
                                                      "kelvaro_ffmpeg_module"}),
                         [](const ::testing::TestParamInfo<ModuleCase>& info) {
                             return std::string(info.param.name);
                         });

// The player and its tools start without FFmpeg's libraries: none is among what the loader
// brings in at start.
TEST(FfmpegModule, ThePlayerDoesNotLinkFfmpeg) {
    for (const char* program : {"kelvaro", "kelvaro-probe"}) {
        const std::string path = std::string(KELVARO_BIN_DIR) + "/" + program;
        // The engine's tests are built without the player in some trees; the probe is always there.
        if (std::string(program) == "kelvaro" && !fs::exists(path)) continue;
        ChildProcess::Options options;
        options.args = {"/usr/bin/ldd", path};
        ChildProcess ldd(options);
        const auto status = ldd.Wait(60000);
        ASSERT_TRUE(status && *status == 0) << ldd.Stderr();
        const std::string libraries = ldd.Stdout();
        for (const char* ffmpeg : {"libavcodec", "libavformat", "libavutil", "libswresample"}) {
            EXPECT_EQ(libraries.find(ffmpeg), std::string::npos) << program << " links " << ffmpeg;
        }
    }
}

}  // namespace
