/*
 * Drains a decoder into one string, read by read.
 */
#include "tests/support/DecodeAll.h"

#include <vector>

#include "engine/decoders/Decoder.h"

std::string DecodeAll(Decoder& decoder, std::uint32_t piece, std::uint64_t limit) {
    std::string out;
    std::vector<std::uint8_t> buffer(piece);
    // Checked between reads: limit 10 with piece 8 can return 16 bytes.
    while (out.size() < limit) {
        std::uint32_t got = 0;
        if (decoder.ReadClamped(buffer.data(), piece, got) != Decoder::kOk || got == 0) break;
        out.append(reinterpret_cast<const char*>(buffer.data()), got);
    }
    return out;
}
