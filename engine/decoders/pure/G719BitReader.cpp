#include "engine/decoders/pure/G719BitReader.h"

#include <algorithm>
#include <cstring>

namespace g719 {

PaddedFrame::PaddedFrame(const std::uint8_t* frame, int frameBits)
    : bits(std::clamp(frameBits, 0, kMaxFrameBytes * 8)) {
    std::memcpy(bytes, frame, static_cast<std::size_t>(bits / 8));
}

PrefixDecoder::PrefixDecoder(const HuffmanCode* codes, int count) {
    for (int s = 0; s < count; ++s) maxLength_ = std::max(maxLength_, static_cast<int>(codes[s].length));
    for (int s = 0; s < count; ++s) {
        const int spare = maxLength_ - codes[s].length;
        const int first = codes[s].code << spare;
        for (int p = 0; p < (1 << spare); ++p)
            table_[first + p] = {static_cast<std::uint8_t>(s), codes[s].length};
    }
}

}  // namespace g719
