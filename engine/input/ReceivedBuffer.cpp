/*
 * Holds a download that may arrive in pieces and in any order, with a bitmap of the bytes present.
 * Store writes a byte and then publishes its bit; the readers test bits first and touch only
 * content already published. Allocate must succeed before Store can keep anything.
 */
#include "engine/input/ReceivedBuffer.h"

#include <cstring>
#include <new>

bool ReceivedBuffer::Allocate(std::int64_t size) {
    Free();
    if (size <= 0) return size == 0;
    // Rounded up, so 9 content bytes take 2 map bytes.
    const std::int64_t mapBytes = (size + 7) / 8;
    content_.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)]);
    map_.reset(static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(mapBytes), 1)));
    if (!content_ || !map_) {
        Free();
        return false;
    }
    size_ = size;
    return true;
}

void ReceivedBuffer::Free() {
    content_.reset();
    map_.reset();
    size_ = 0;
}

std::int64_t ReceivedBuffer::Store(std::int64_t position, const std::uint8_t* data, std::int64_t count) {
    std::int64_t fresh = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t at = position + i;
        if (at < 0 || at >= size_) continue;
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << (at & 7));
        const std::atomic_ref<std::uint8_t> cell = MapByte(at >> 3);
        // A relaxed load is enough here, because only this one thread sets bits.
        if (cell.load(std::memory_order_relaxed) & bit) continue;
        content_[at] = data[i];
        // Pairs with the acquire load in Has: a reader that sees the bit also sees the byte
        // written above.
        cell.fetch_or(bit, std::memory_order_release);
        ++fresh;
    }
    return fresh;
}

// Stops at the first gap, even if later bytes are present.
std::int64_t ReceivedBuffer::CopyPresent(std::int64_t position, std::uint8_t* out, std::int64_t count) const {
    std::int64_t n = 0;
    while (n < count && Has(position + n)) ++n;
    if (n > 0) std::memcpy(out, content_.get() + position, static_cast<std::size_t>(n));
    return n;
}

std::int64_t ReceivedBuffer::FirstMissing(std::int64_t from) const {
    if (from < 0) from = 0;
    for (std::int64_t at = from; at < size_;) {
        // Skips eight positions at once when they are aligned and all present; a partial last
        // group goes bit by bit.
        if ((at & 7) == 0 && at + 8 <= size_ && MapByte(at >> 3).load(std::memory_order_acquire) == 0xFF) {
            at += 8;  // a whole map byte present
            continue;
        }
        if (!Has(at)) return at;
        ++at;
    }
    return -1;
}
