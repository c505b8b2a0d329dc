#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/io/InputStream.h"

// A stream made of pieces that cost no memory or disk however long: real bytes (a file's head,
// its second half), then runs of zeros or of pseudo-random bytes, in any order. It counts the
// bytes handed out and, past a mark, can raise the program's stop (as SIGTERM does), so that a
// test sees how far a reader went and that the stop ended it.
class SplicedStream : public InputStream {
public:
    SplicedStream() = default;
    ~SplicedStream() override;

    SplicedStream& Bytes(std::string bytes);
    SplicedStream& Zeros(std::int64_t count);
    SplicedStream& Random(std::int64_t count);
    // Raises the program's stop once this many bytes were read (the destructor lowers it).
    SplicedStream& StopAfter(std::int64_t bytes);

    std::int64_t BytesRead() const { return bytesRead_; }

    std::int64_t GetSize() override { return size_; }
    std::int64_t GetPosition() override { return position_ - base_; }
    std::int64_t Read(void* buffer, std::int64_t count) override;
    bool Seek(std::int64_t offset, int origin) override;
    void SetBaseOffset(std::int64_t offset) override { base_ = offset; }
    bool IsAborted() override { return false; }

private:
    enum class Kind { Bytes, Zeros, Random };
    struct Piece {
        Kind kind;
        std::int64_t start;
        std::int64_t length;
        std::string bytes;
    };
    SplicedStream& Add(Kind kind, std::int64_t length, std::string bytes);

    std::vector<Piece> pieces_;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
    std::int64_t base_ = 0;
    std::int64_t bytesRead_ = 0;
    std::int64_t stopAfter_ = -1;
    bool stopped_ = false;
};
