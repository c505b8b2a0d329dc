#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "core/io/InputStream.h"

// A large stream that takes no memory or disk: the given first bytes, then zeros or pseudo-random
// bytes (the same for a position on every read) up to its size. It counts the bytes handed out,
// so that a test sees how far a reader went into a file that holds nothing it can use.
class LargeSyntheticStream final : public InputStream {
public:
    enum class Filler { Zeros, Random };

    LargeSyntheticStream(std::string head, Filler filler, std::int64_t size)
        : head_(std::move(head)), filler_(filler), size_(size) {}

    std::int64_t BytesRead() const { return bytesRead_; }

    std::int64_t GetSize() override { return size_; }
    std::int64_t GetPosition() override { return position_ - base_; }
    std::int64_t Read(void* buffer, std::int64_t count) override;
    bool Seek(std::int64_t offset, int origin) override;
    void SetBaseOffset(std::int64_t offset) override { base_ = offset; }
    bool IsAborted() override { return false; }

private:
    std::uint8_t ByteAt(std::int64_t position) const;

    std::string head_;
    Filler filler_;
    std::int64_t size_;
    std::int64_t position_ = 0;
    std::int64_t base_ = 0;
    std::int64_t bytesRead_ = 0;
};
