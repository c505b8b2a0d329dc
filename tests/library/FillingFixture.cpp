/*
 * Gives each filling test its own folder, running services and media links, and puts the shared
 * state back afterwards. The services, links, worker priority and settings are global, so TearDown
 * must undo what SetUp or a test changed before the next one runs. The file helpers all build on
 * tree_, and Entries strips it again so that expectations hold no temporary path.
 */
#include "tests/library/FillingFixture.h"

#include <filesystem>
#include <fstream>

#include "app/startup/LibraryLinks.h"
#include "core/services/ServiceState.h"
#include "core/settings/Settings.h"
#include "core/text/TextConvert.h"
#include "library/cue/CueMediaLink.h"
#include "library/filling/FillingLink.h"
#include "library/filling/FillingWorkers.h"
#include "tests/support/WavWriter.h"

bool WriteEncoded(const std::string& path, const std::string& utf8, const std::string& encoding) {
    const std::string source = path + ".utf8";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // iconv reads it.
    std::ofstream(source, std::ios::binary) << utf8;
    // The source is removed only after a successful conversion; a failed one leaves it beside the
    // target.
    return RunToolChecked({"/usr/bin/iconv", "-f", "UTF-8", "-t", encoding, "-o", path, source}) &&
           std::filesystem::remove(source);
}

void FillingTest::SetUp() {
    LibraryTest::SetUp();
    tree_ = temp_.File("tree/");
    std::filesystem::create_directories(tree_);
    SetServicesRunning(true);
    LinkLibraryToMedia();
    SetFillingWorkerPriority(platform::ThreadPriority::Normal);
}

void FillingTest::TearDown() {
    list_.reset();
    gSettings.folderScanPackage = false;
    SetFillingLink(FillingLink{});
    SetCueMediaLink(CueMediaLink{});
    SetFillingWorkerPriority(platform::ThreadPriority::Idle);
    LibraryTest::TearDown();
}

std::u16string FillingTest::PathW(const std::string& name) const { return Utf8ToWide(Path(name)); }

std::string FillingTest::Write(const std::string& name, const std::string& bytes) const {
    const std::string full = Path(name);
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream(full, std::ios::binary | std::ios::trunc) << bytes;
    return full;
}

std::string FillingTest::WriteWav(const std::string& name, int ms) const {
    WavOptions options;
    // The product is taken in 64 bits, since 44100 * ms passes the 32-bit range at about 48.7
    // seconds. 100 ms gives 4410 frames.
    return Write(name, MakeWavWithFrames(options, static_cast<std::uint32_t>(44100LL * ms / 1000)));
}

std::string FillingTest::WriteFlac(const std::string& name, int ms) const {
    const std::string wav = WriteWav(name + ".wav", ms);
    const std::string flac = Path(name);
    if (!RunToolChecked({"/usr/bin/flac", "-s", "-f", "-o", flac, wav})) return {};
    return flac;
}

std::vector<std::string> FillingTest::Entries(const LocalList& list) const {
    std::vector<std::string> out;
    auto relative = [this](const std::u16string& path) {
        std::string text = WideToUtf8(path);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; paths outside tree_ stay whole.
        if (text.rfind(tree_, 0) == 0) text = text.substr(tree_.size());
        return text;
    };
    for (const LocalTrack& entry : list.Snapshot()) out.push_back(relative(entry.package) + "|" + relative(entry.fileName));
    return out;
}
