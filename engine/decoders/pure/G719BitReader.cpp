/*
 * Copies a coded frame into its zero-padded buffer and decodes prefix codes by table, where one
 * lookup gives both the symbol and the bits to advance.
 */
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
        // A short code owns every pattern it begins: with a longest length of 3, the two-bit code
        // 10 fills entries 4 and 5.
        for (int p = 0; p < (1 << spare); ++p)
            table_[first + p] = {static_cast<std::uint8_t>(s), codes[s].length};
    }
}

void PrefixDecoder::DecodeRun(BitReader& reader, int count, int* out) const {
    int at = reader.position_;
    const int shift = 64 - maxLength_;
    int i = 0;
    while (i < count) {
        if (at >= reader.bits_) {  // only zeros are left
            // The position still advances here, so the caller's count of bits taken includes those
            // past the end.
            for (; i < count; ++i) {
                out[i] = table_[0].symbol;
                at += table_[0].length;
            }
            break;
        }
        // 57 bits or more from here on, the bytes behind the frame being zeros.
        std::uint64_t window;
        // The load starts at byte 319 at the latest, so its 8 bytes end inside the padding.
        std::memcpy(&window, reader.bytes_ + (at >> 3), sizeof window);
        window = __builtin_bswap64(window) << (at & 7);
        // With 7-bit codes and a bit offset of 7, 57 / 7 gives 8 symbols per load.
        const int n = std::min(count - i, (64 - (at & 7)) / maxLength_);
        for (int j = 0; j < n; ++j) {
            const Entry e = table_[window >> shift];
            out[i++] = e.symbol;
            window <<= e.length;
            at += e.length;
        }
    }
    reader.position_ = at;
}

}  // namespace g719
