#pragma once

#include <cstdint>
#include <memory>

// The engine's growable scratch buffer. A grow-only buffer (the default) reallocates only when a
// larger size is asked for; another one whenever the size differs. Not locked: it belongs to
// whoever holds it (a ring's scratch is used under the ring's lock).
class ByteBuffer {
public:
    ByteBuffer() = default;
    explicit ByteBuffer(bool growOnly) : growOnly_(growOnly) {}
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    // Storage of at least n bytes (exactly n for a buffer that is not grow-only); the old contents
    // are kept up to the smaller size. Null when the allocation failed (the old storage is then
    // kept) or for n 0 without storage.
    std::uint8_t* Reserve(std::uint32_t n);
    void Free();

    std::uint8_t* data() const { return data_.get(); }
    std::uint32_t size() const { return size_; }

private:
    std::unique_ptr<std::uint8_t[]> data_;
    std::uint32_t size_ = 0;
    bool growOnly_ = true;
};
