#pragma once

#include <cstdint>

#include "engine/decoders/pure/G719Tables.h"

namespace g719 {

// Reads a coded frame's bits, most significant bit of each byte first. Past the frame's last
// bit it reads zeros, so a damaged frame that asks for more bits than it has cannot read outside
// it. One thread.
class BitReader {
public:
    BitReader(const std::uint8_t* bytes, int bits) : bytes_(bytes), bits_(bits) {}

    int Bit() {
        const int at = position_++;
        if (at >= bits_) return 0;
        return (bytes_[at >> 3] >> (7 - (at & 7))) & 1;
    }

    // `count` (0..16) bits as an unsigned number, the first bit most significant.
    int Bits(int count) {
        int v = 0;
        for (int i = 0; i < count; ++i) v = (v << 1) | Bit();
        return v;
    }

    // The next `count` bits without taking them.
    int Peek(int count) const {
        BitReader copy = *this;
        return copy.Bits(count);
    }

    void Skip(int count) { position_ += count; }
    int Position() const { return position_; }

private:
    const std::uint8_t* bytes_;
    int bits_;
    int position_ = 0;
};

// A prefix code decoded through a table indexed by its longest code's length in bits.
class PrefixDecoder {
public:
    // `codes` holds `count` symbols of at most 7 bits.
    PrefixDecoder(const HuffmanCode* codes, int count);

    int Decode(BitReader& reader) const {
        const Entry e = table_[reader.Peek(maxLength_)];
        reader.Skip(e.length);
        return e.symbol;
    }

private:
    struct Entry {
        std::uint8_t symbol = 0;
        std::uint8_t length = 1;  // a pattern no code begins takes one bit and gives symbol 0
    };
    int maxLength_ = 0;
    Entry table_[128];
};

}  // namespace g719
