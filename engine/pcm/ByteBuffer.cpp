/*
 * Grows by allocating first, copying the smaller of both sizes and only then replacing the
 * storage, so a failed allocation leaves pointer and size as they were. Bytes past the copied part
 * are uninitialised.
 */
#include "engine/pcm/ByteBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

std::uint8_t* ByteBuffer::Reserve(std::uint32_t n) {
    if (data_ && n == size_) return data_.get();
    if (data_ && growOnly_ && n <= size_) return data_.get();
    if (n == 0) {
        Free();
        return nullptr;
    }
    std::unique_ptr<std::uint8_t[]> fresh(new (std::nothrow) std::uint8_t[n]);
    if (!fresh) return nullptr;
    if (data_) std::memcpy(fresh.get(), data_.get(), std::min(n, size_));
    data_ = std::move(fresh);
    size_ = n;
    return data_.get();
}

void ByteBuffer::Free() {
    data_.reset();
    size_ = 0;
}
