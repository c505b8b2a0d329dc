/*
 * Serves a long virtual stream from a list of pieces that lie end to end, each knowing its start
 * and length. Reading walks the list from the current position and copies or generates the bytes,
 * so filler takes no storage. The bytes handed out are added up, and passing the set mark raises
 * the program-wide stop once.
 */
#include "tests/support/SplicedStream.h"

#include <algorithm>
#include <cstring>

#include "core/services/ServiceState.h"

namespace {

// splitmix64: the same bytes for a position on every read.
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

SplicedStream::~SplicedStream() {
    // The stop is shared by the whole program, so it is lowered here if this stream raised it;
    // otherwise later tests would start stopped.
    if (stopped_) AbortMediaReads(false);
}

SplicedStream& SplicedStream::Add(Kind kind, std::int64_t length, std::string bytes) {
    // Dropping empty pieces keeps every stored length above zero and the starts strictly rising.
    if (length > 0) {
        pieces_.push_back(Piece{kind, size_, length, std::move(bytes)});
        size_ += length;
    }
    return *this;
}

SplicedStream& SplicedStream::Bytes(std::string bytes) {
    // The length is taken before the move, as the string may be empty afterwards.
    const auto length = static_cast<std::int64_t>(bytes.size());
    return Add(Kind::Bytes, length, std::move(bytes));
}

SplicedStream& SplicedStream::Zeros(std::int64_t count) { return Add(Kind::Zeros, count, {}); }

SplicedStream& SplicedStream::Random(std::int64_t count) { return Add(Kind::Random, count, {}); }

SplicedStream& SplicedStream::StopAfter(std::int64_t bytes) {
    stopAfter_ = bytes;
    return *this;
}

std::int64_t SplicedStream::Read(void* buffer, std::int64_t count) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::int64_t done = 0;
    for (const Piece& p : pieces_) {
        if (done == count || position_ >= size_) break;
        // Skips pieces that end at or before the position. After a piece is used up, position_
        // equals the next one's start, so a single read can span several.
        if (position_ >= p.start + p.length) continue;
        const std::int64_t at = position_ - p.start;
        const std::int64_t n = std::min(count - done, p.length - at);
        switch (p.kind) {
            case Kind::Bytes:
                std::memcpy(out + done, p.bytes.data() + at, static_cast<std::size_t>(n));
                break;
            case Kind::Zeros:
                std::memset(out + done, 0, static_cast<std::size_t>(n));
                break;
            case Kind::Random:
                for (std::int64_t i = 0; i < n; ++i) {
                    const std::int64_t pos = position_ + i;
                    // The position divided by 8 picks a 64-bit word and its low three bits pick
                    // the byte: position 13 is byte 5 of word 1, a shift by 40. A byte therefore
                    // doesn't depend on where the read began.
                    out[done + i] = static_cast<std::uint8_t>(Mix(static_cast<std::uint64_t>(pos) >> 3) >>
                                                              ((pos & 7) * 8));
                }
                break;
        }
        done += n;
        position_ += n;
    }
    bytesRead_ += done;
    // The total counts bytes read again after a seek. The read that crosses the mark still returns
    // all its data.
    if (stopAfter_ >= 0 && bytesRead_ >= stopAfter_ && !stopped_) {
        stopped_ = true;
        AbortMediaReads(true);
    }
    return done;
}

bool SplicedStream::Seek(std::int64_t offset, int origin) {
    std::int64_t target;
    switch (origin) {
        case kSeekFromStart:
            // The base offset shifts this origin alone: with a base of 100, seeking to 20 lands at
            // 120, and GetPosition reports 20.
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
    // The very end is a valid target, where the next read returns 0; a refused seek leaves the
    // position alone.
    if (target < 0 || target > size_) return false;
    position_ = target;
    return true;
}
