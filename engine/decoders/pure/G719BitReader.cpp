#include "engine/decoders/pure/G719BitReader.h"

namespace g719 {

PrefixDecoder::PrefixDecoder(const HuffmanCode* codes, int count) {
    for (int s = 0; s < count; ++s)
        if (codes[s].length > maxLength_) maxLength_ = codes[s].length;
    for (int s = 0; s < count; ++s) {
        const int spare = maxLength_ - codes[s].length;
        const int first = codes[s].code << spare;
        for (int p = 0; p < (1 << spare); ++p)
            table_[first + p] = {static_cast<std::uint8_t>(s), codes[s].length};
    }
}

}  // namespace g719
