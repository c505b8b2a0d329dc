/*
 * Computes a stream's bytes from their positions, so nothing past the head is stored. Read and
 * Seek share one position; Read asks ByteAt for each byte and adds what it delivers to a running
 * count, which Seek leaves alone.
 */
#include "tests/support/LargeSyntheticStream.h"

namespace {

// splitmix64: eight well-mixed bytes for each 8-byte word of the stream.
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

std::uint8_t LargeSyntheticStream::ByteAt(std::int64_t position) const {
    if (position < static_cast<std::int64_t>(head_.size())) return static_cast<std::uint8_t>(head_[static_cast<std::size_t>(position)]);
    if (filler_ == Filler::Zeros) return 0;
    // The position's upper bits pick the 8-byte word and its low three bits the byte, lowest
    // first: position 13 is byte 5 of word 1, a shift of 40.
    return static_cast<std::uint8_t>(Mix(static_cast<std::uint64_t>(position) >> 3) >> ((position & 7) * 8));
}

std::int64_t LargeSyntheticStream::Read(void* buffer, std::int64_t count) {
    if (count <= 0 || position_ >= size_) return 0;
    const std::int64_t n = count < size_ - position_ ? count : size_ - position_;
    auto* out = static_cast<std::uint8_t*>(buffer);
    for (std::int64_t i = 0; i < n; ++i) out[i] = ByteAt(position_ + i);
    position_ += n;
    bytesRead_ += n;
    return n;
}

bool LargeSyntheticStream::Seek(std::int64_t offset, int origin) {
    std::int64_t target;
    switch (origin) {
        case kSeekFromStart:
            target = base_ + offset;
            break;
        case kSeekFromPosition:
            target = position_ + offset;
            break;
        case kSeekFromEnd:
            target = size_ + offset;
            break;
        default:
            return false;
    }
    // The end itself is a valid target; a refused seek leaves the position unchanged.
    if (target < 0 || target > size_) return false;
    position_ = target;
    return true;
}
