#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

namespace platform {

// The bytes of a looping output buffer and the lock that the writer and a backend's reader share.
class LoopingMemory {
public:
    explicit LoopingMemory(std::uint32_t bytes) : bytes_(bytes, 0) {}

    std::uint32_t Size() const { return static_cast<std::uint32_t>(bytes_.size()); }

    bool Write(std::uint32_t offset, const void* data, std::uint32_t n) {
        if (!Fits(offset, n) || (!data && n > 0)) return false;
        std::lock_guard<std::mutex> lock(mutex_);
        if (n > 0) std::memcpy(bytes_.data() + offset, data, n);
        return true;
    }
    // `fill` writes the n bytes at offset in place, under the lock.
    bool WriteInPlace(std::uint32_t offset, std::uint32_t n, const std::function<void(std::uint8_t*)>& fill) {
        if (!Fits(offset, n) || !fill) return false;
        std::lock_guard<std::mutex> lock(mutex_);
        fill(bytes_.data() + offset);
        return true;
    }
    bool Zero(std::uint32_t offset, std::uint32_t n) {
        if (!Fits(offset, n)) return false;
        std::lock_guard<std::mutex> lock(mutex_);
        std::memset(bytes_.data() + offset, 0, n);
        return true;
    }
    // Copies n bytes from offset on, wrapping at the end, into out.
    void CopyOut(std::uint32_t offset, std::uint8_t* out, std::uint32_t n) const {
        std::lock_guard<std::mutex> lock(mutex_);
        const std::uint32_t size = Size();
        if (size == 0) return;
        offset %= size;
        while (n > 0) {
            const std::uint32_t piece = n < size - offset ? n : size - offset;
            std::memcpy(out, bytes_.data() + offset, piece);
            out += piece;
            n -= piece;
            offset = 0;
        }
    }

private:
    bool Fits(std::uint32_t offset, std::uint32_t n) const {
        return offset <= Size() && n <= Size() - offset;
    }

    mutable std::mutex mutex_;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace platform
