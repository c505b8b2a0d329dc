#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>

// The memory of a download: the content and one bit per content byte that tells whether it
// arrived. The download thread stores; a reader reads bytes whose bit is set without a lock (a
// byte is written before its bit, and the bit is set with release order).
//
// Neither the content nor the map is touched before bytes arrive: a large length announced by an
// answer costs address space, not memory, until its bytes come.
//
// Allocate and Free belong to the owner while no other thread uses the buffer; Store to the one
// writing thread; Has, CopyPresent and FirstMissing to any thread.
class ReceivedBuffer {
public:
    // Drops the old memory and allocates `size` bytes with every bit clear. False (and empty)
    // when the memory cannot be had. Size 0 leaves it empty.
    bool Allocate(std::int64_t size);
    void Free();

    std::int64_t Size() const { return size_; }

    bool Has(std::int64_t position) const {
        return position >= 0 && position < size_ &&
               (MapByte(position >> 3).load(std::memory_order_acquire) & (1u << (position & 7))) != 0;
    }

    // Stores bytes at `position` (what lies outside the content is dropped); a byte that is
    // already there is kept. Gives the number of bytes that were new.
    std::int64_t Store(std::int64_t position, const std::uint8_t* data, std::int64_t count);

    // Copies the run of present bytes that starts at `position`, at most `count`; gives its length.
    std::int64_t CopyPresent(std::int64_t position, std::uint8_t* out, std::int64_t count) const;

    // The first position at or after `from` whose byte has not arrived; -1 when there is none.
    std::int64_t FirstMissing(std::int64_t from) const;

private:
    struct FreeMemory {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    // The map's bytes are plain bytes from calloc (zero pages the system hands out untouched),
    // reached atomically.
    std::atomic_ref<std::uint8_t> MapByte(std::int64_t index) const {
        return std::atomic_ref<std::uint8_t>(map_.get()[index]);
    }

    std::unique_ptr<std::uint8_t[]> content_;
    std::unique_ptr<std::uint8_t[], FreeMemory> map_;
    std::int64_t size_ = 0;
};
