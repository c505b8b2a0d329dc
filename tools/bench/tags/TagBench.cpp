// bench-tags FOLDER [ROUNDS]: reads the tags of every file below the folder, as the list filling
// does (ReadTags with a sink that takes a cue sheet), and prints the files read per second of the
// fastest round as one JSON line. The first round is not counted: it warms the page cache the way
// the peers find it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/text/TextConvert.h"
#include "library/tags/ReadTags.h"
#include "library/tags/TagExtrasSink.h"
#include "library/tags/TrackInfo.h"

namespace {

class CueSink : public TagExtrasSink {
public:
    int sheets = 0;
    void OnCueSheet(const char*, int, bool) override { ++sheets; }
};

struct Round {
    double seconds = 0;
    int titled = 0;
};

Round ReadAll(const std::vector<std::u16string>& files) {
    Round round;
    CueSink sink;
    const auto start = std::chrono::steady_clock::now();
    for (const std::u16string& file : files) {
        TrackInfo info;
        ReadTags(file, u"", &info, &sink);
        if (!info.title.empty()) ++round.titled;
    }
    round.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return round;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-tags FOLDER [ROUNDS]\n");
        return 1;
    }
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::vector<std::u16string> files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(argv[1], error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file()) files.push_back(Utf8ToWide(it->path().string()));
    }
    if (files.empty()) {
        std::fprintf(stderr, "bench-tags: no files below %s\n", argv[1]);
        return 1;
    }
    ReadAll(files);  // warm-up
    Round best;
    for (int i = 0; i < rounds; ++i) {
        const Round round = ReadAll(files);
        if (i == 0 || round.seconds < best.seconds) best = round;
    }
    std::printf("{\"files\": %zu, \"titled\": %d, \"seconds\": %.4f, \"files_per_second\": %.0f}\n", files.size(),
                best.titled, best.seconds, files.size() / best.seconds);
    return 0;
}
