// Bytes as G.719 channel frames: the first byte picks one of the twenty rates, the second marks
// which of the first eight frames are bad, the rest are the frames back to back. Every frame the
// bits allow is decoded, so damaged norms, allocations and indices are all reached without the
// container's check standing in the way.
#include <cstddef>
#include <cstdint>

#include "engine/decoders/pure/G719ChannelDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    static const std::uint8_t kRates[20] = {32, 36, 40, 44, 48, 52, 56,  60,  64,  68,
                                            72, 76, 80, 84, 88, 96, 104, 112, 120, 128};
    g719::ChannelDecoderState state;
    const int bits = g719::InitChannelDecoder(kRates[data[0] % 20], state);
    const std::size_t bytes = static_cast<std::size_t>(bits / 8);
    std::int16_t out[g719::kFrameLength];
    int n = 0;
    for (std::size_t at = 2; at + bytes <= size; at += bytes, ++n) {
        const bool good = n >= 8 || ((data[1] >> n) & 1) == 0;
        g719::DecodeChannelFrame(data + at, state, out, good);
    }
    return 0;
}
