#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tta {

// The bits of one frame's coded bytes, least significant first. Each look is one 64-bit word
// loaded at the byte of the current position, so at least 57 of its bits are the stream's. The
// bytes are never read past the frame's end: the last words are put together byte by byte, with
// zeros beyond the end, so that running out of bits shows as a position past the end (Overrun)
// rather than as a read outside the buffer. Not thread-safe (one frame, one thread).
class BitReader {
public:
    // Bits a Peek() holds for certain, whatever the position within its byte.
    static constexpr unsigned kPeekBits = 57;

    BitReader(const std::uint8_t* data, std::size_t size)
        : data_(data), size_(size), endBits_(static_cast<std::uint64_t>(size) * 8) {}

    // The next bits from the current position on, the first in bit 0.
    std::uint64_t Peek() const {
        const std::uint64_t byte = position_ >> 3;
        std::uint64_t word;
        if (byte + 8 <= size_) [[likely]] {
            std::memcpy(&word, data_ + byte, 8);
            if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
        } else {
            word = TailWord(byte);
        }
        return word >> (position_ & 7);
    }
    void Skip(std::uint64_t bits) { position_ += bits; }

    // The count of 1 bits from the current position up to the next 0 bit; both are taken. A run
    // longer than the frame's bits ends in the zeros beyond it (Overrun then says so).
    std::uint64_t LongUnary() {
        std::uint64_t count = 0;
        for (;;) {
            const unsigned valid = 64 - static_cast<unsigned>(position_ & 7);
            const unsigned ones = static_cast<unsigned>(std::countr_one(Peek()));
            if (ones < valid) {
                position_ += ones + 1;
                return count + ones;
            }
            count += valid;
            position_ += valid;
        }
    }

    // The bits taken so far.
    std::uint64_t Position() const { return position_; }

    // True once more bits were taken than the frame holds.
    bool Overrun() const { return position_ > endBits_; }

private:
    std::uint64_t TailWord(std::uint64_t byte) const {
        std::uint64_t word = 0;
        for (unsigned i = 0; i < 8 && byte + i < size_; ++i)
            word |= static_cast<std::uint64_t>(data_[byte + i]) << (8 * i);
        return word;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::uint64_t endBits_;
    std::uint64_t position_ = 0;
};

}  // namespace tta
