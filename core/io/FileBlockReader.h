#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/io/UniqueFd.h"

// Reads a regular disk file through a block of memory: small reads are served from the block,
// and a seek only moves the position, so neither costs a system call. The block grows from
// kFirstBlock to kLargestBlock while reading goes on where the last one ended (a decoder) and
// falls back to kFirstBlock after a jump (a tag reader looking at the head and the tail).
// Reads larger than the block go straight into the caller's memory. The size is taken once at
// open and grows when reads find more behind it. Belongs to one thread at a time.
class FileBlockReader {
public:
    static constexpr std::int64_t kFirstBlock = 16 * 1024;
    static constexpr std::int64_t kLargestBlock = 128 * 1024;

    FileBlockReader() = default;
    FileBlockReader(const FileBlockReader&) = delete;
    FileBlockReader& operator=(const FileBlockReader&) = delete;

    // Opens a regular file for reading (a folder, FIFO, socket or device fails, and a FIFO
    // without a writer does not block the open). Closes first. False on failure (closed).
    bool Open(const std::string& nativePath);
    void Close();
    bool IsOpen() const { return fd_.IsValid(); }

    std::int64_t Size() const { return size_; }
    std::int64_t Position() const { return position_; }
    // Any position from 0 on; reads past the end give 0. No system call.
    bool SetPosition(std::int64_t position);
    // Up to `count` bytes at the position; fewer only at the end of the file or on a read error.
    std::int64_t Read(void* buffer, std::int64_t count);

    // Counts for tests and benchmarks: the reads made of the system since the open.
    std::int64_t SystemReads() const { return systemReads_; }

private:
    // One read of the system at `offset`, retried when a signal cut it short; -1 on error.
    std::int64_t ReadAt(std::uint8_t* to, std::int64_t count, std::int64_t offset);
    void NoteRead(std::int64_t offset, std::int64_t got);

    UniqueFd fd_;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
    std::unique_ptr<std::uint8_t[]> block_;
    std::int64_t blockCapacity_ = 0;
    std::int64_t blockStart_ = 0;  // file offset of block_[0]
    std::int64_t blockBytes_ = 0;  // valid bytes in the block
    std::int64_t nextBlock_ = kFirstBlock;
    std::int64_t lastReadEnd_ = -1;  // where the last system read ended
    std::int64_t systemReads_ = 0;
};
