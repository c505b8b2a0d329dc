#pragma once

#include <cstdint>

#include "engine/decoders/pure/G719Tables.h"

namespace g719 {

// The longest frame: 128 kbit/s, 2,560 bits.
constexpr int kMaxFrameBytes = 320;

// A coded frame copied with zeros behind it, for the reader.
struct PaddedFrame {
    // `bits` is a multiple of 8; more than kMaxFrameBytes x 8 are cut.
    PaddedFrame(const std::uint8_t* frame, int bits);
    std::uint8_t bytes[kMaxFrameBytes + 8] = {};
    int bits;
};

// Reads a frame's bits, most significant bit of each byte first. Past the frame's last bit it
// reads zeros, so a damaged frame that asks for more bits than it has cannot read outside it.
// Small enough to copy into a loop's registers. One thread.
class BitReader {
public:
    explicit BitReader(const PaddedFrame& frame) : bytes_(frame.bytes), bits_(frame.bits) {}

    // The next `count` (1..24) bits as an unsigned number, the first most significant, without
    // taking them.
    int Peek(int count) const {
        if (position_ >= bits_) return 0;
        const std::uint8_t* p = bytes_ + (position_ >> 3);
        const std::uint32_t window = (static_cast<std::uint32_t>(p[0]) << 24) |
                                     (static_cast<std::uint32_t>(p[1]) << 16) |
                                     (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
        return static_cast<int>((window << (position_ & 7)) >> (32 - count));
    }
    int Bits(int count) {
        const int v = Peek(count);
        position_ += count;
        return v;
    }
    int Bit() { return Bits(1); }

    void Skip(int count) { position_ += count; }
    int Position() const { return position_; }

private:
    friend class PrefixDecoder;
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

    // Decodes `count` symbols in a row into `out`, several from each load of the frame.
    void DecodeRun(BitReader& reader, int count, int* out) const;

private:
    struct Entry {
        std::uint8_t symbol = 0;
        std::uint8_t length = 1;  // a pattern no code begins takes one bit and gives symbol 0
    };
    int maxLength_ = 0;
    Entry table_[128];
};

}  // namespace g719
