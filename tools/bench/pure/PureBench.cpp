// bench-pure FILE [REPEATS]: decodes a .pure or .flac file (read into memory and opened first,
// outside the timing) with the program's own decoder, REPEATS times (1), without the pause after
// each refill that belongs to playback beside a player, on this one thread, and prints one JSON
// line: the seconds of audio, the thread's CPU seconds for all the decoding and the speed in x
// real time. The run script
// beside it (run-pure-bench) runs it against flac -d.
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/io/FileSource.h"
#include "engine/decoders/FlacDecoder.h"
#include "engine/decoders/PureDecoder.h"
#include "engine/decoders/StreamInfo.h"

namespace {

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool EndsWith(const std::string& s, const char* tail) {
    const std::size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// A decoder over its own in-memory copy of the file.
struct Prepared {
    FileSource source;
    StreamInfo info;
    std::unique_ptr<BufferedDecoder> decoder;
};

std::unique_ptr<Prepared> Prepare(const std::vector<char>& bytes, bool flac) {
    auto p = std::make_unique<Prepared>();
    std::uint8_t* buffer = nullptr;
    if (!p->source.OpenMemory(static_cast<std::int64_t>(bytes.size()), buffer)) return nullptr;
    std::memcpy(buffer, bytes.data(), bytes.size());
    if (flac)
        p->decoder = std::make_unique<FlacDecoder>(p->source, p->info);
    else
        p->decoder = std::make_unique<PureDecoder>(p->source, p->info);
    if (p->decoder->GetLength() == 0) return nullptr;
    p->decoder->SetRefillPause(false);
    return p;
}

// Decodes to the end; the PCM bytes delivered.
std::uint64_t DecodeAll(BufferedDecoder& decoder) {
    std::vector<std::uint8_t> pcm(65536);
    std::uint64_t total = 0;
    for (std::uint32_t got = 1; got > 0;) {
        if (decoder.ReadClamped(pcm.data(), static_cast<std::uint32_t>(pcm.size()), got) != 0) break;
        total += got;
    }
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-pure FILE.pure|FILE.flac [REPEATS]\n");
        return 1;
    }
    const std::string path = argv[1];
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool flac = EndsWith(path, ".flac");
    if (bytes.empty() || (!flac && !EndsWith(path, ".pure"))) {
        std::fprintf(stderr, "bench-pure: cannot read %s as .pure or .flac\n", path.c_str());
        return 1;
    }
    // The copies are made and the decoders opened before the clock starts: only decoding counts.
    std::vector<std::unique_ptr<Prepared>> runs;
    for (int r = 0; r < repeats; ++r) {
        runs.push_back(Prepare(bytes, flac));
        if (!runs.back()) {
            std::fprintf(stderr, "bench-pure: %s does not open\n", path.c_str());
            return 1;
        }
    }
    const double start = ThreadCpuSeconds();
    std::uint64_t pcm = 0;
    for (auto& run : runs) pcm += DecodeAll(*run->decoder);
    const double cpu = ThreadCpuSeconds() - start;
    if (pcm == 0) {
        std::fprintf(stderr, "bench-pure: %s decodes to nothing\n", path.c_str());
        return 1;
    }
    // Both decoders give 16-bit stereo here; the run script makes the FLAC file so.
    const double audio = static_cast<double>(pcm) / 4.0 / 48000.0;
    std::printf("{\"file\":\"%s\",\"audio_seconds\":%.3f,\"cpu_seconds\":%.6f,\"x_realtime\":%.1f}\n",
                path.c_str(), audio, cpu, audio / cpu);
    return 0;
}
