// Bytes as an MP4 file: the box walk, then every sample of every track located and read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/decoders/mp4/Mp4Reader.h"

namespace {

// Both callbacks keep at between 0 and size, so size - at cannot wrap below zero.
struct Memory {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Memory m{data, size};
    Mp4Reader::Callbacks calls;
    calls.user = &m;
    calls.read = [](void* user, void* buffer, std::int64_t count) -> std::int64_t {
        auto& mem = *static_cast<Memory*>(user);
        // A read past the end is cut short: with size 10 and at 8, a count of 4 gives 2 bytes, and
        // the next read gives 0.
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), mem.size - mem.at);
        if (n) std::memcpy(buffer, mem.data + mem.at, n);
        mem.at += n;
        return static_cast<std::int64_t>(n);
    };
    calls.seek = [](void* user, std::int64_t position) {
        auto& mem = *static_cast<Memory*>(user);
        // A position equal to size is accepted; a read from there delivers nothing.
        if (position < 0 || static_cast<std::uint64_t>(position) > mem.size) return false;
        mem.at = static_cast<std::size_t>(position);
        return true;
    };
    Mp4Reader reader;
    // The result is not looked at: the loop below simply covers whatever tracks the reader reports
    // afterwards.
    reader.Open(calls);
    std::vector<std::uint8_t> sample;
    for (std::size_t t = 0; t < reader.TrackCount(); ++t) {
        // The cap bounds the work per track, so a huge sample count cannot stall the run.
        const std::uint64_t n = std::min<std::uint64_t>(reader.NumSamples(t), 4096);
        for (std::uint64_t s = 0; s < n; ++s) reader.ReadSample(t, s, sample);
        std::uint64_t skip = 0;
        reader.FindSample(t, 123456, skip);
    }
    return 0;
}
