/*
 * Serves reads of a regular file from one block of memory and goes to the system only when the
 * position lies outside it. Read loops over three cases: copy what the block holds, read a large
 * remainder directly into the caller's buffer, or refill the block and copy on the next round. The
 * position is kept here and handed to pread, so the descriptor's own offset plays no part. The
 * block stays usable after a seek, since its file offset is stored with it.
 */
#include "core/io/FileBlockReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

bool FileBlockReader::Open(const std::string& nativePath) {
    Close();
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open; it is refused below.
    UniqueFd fd(::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.IsValid()) return false;
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return false;
    // The members are set only after every check has passed, so a failed open leaves the reader
    // closed.
    fd_ = std::move(fd);
    size_ = st.st_size;
    return true;
}

void FileBlockReader::Close() {
    fd_.Reset();
    block_.reset();
    blockCapacity_ = 0;
    size_ = position_ = 0;
    blockStart_ = blockBytes_ = 0;
    nextBlock_ = kFirstBlock;
    // No position equals -1, so the first read after an open starts with the smallest block.
    lastReadEnd_ = -1;
    systemReads_ = 0;
}

bool FileBlockReader::SetPosition(std::int64_t position) {
    if (!fd_.IsValid() || position < 0) return false;
    position_ = position;
    return true;
}

std::int64_t FileBlockReader::ReadAt(std::uint8_t* to, std::int64_t count, std::int64_t offset) {
    for (;;) {
        ++systemReads_;
        const ssize_t got =
            ::pread(fd_.Get(), to, static_cast<std::size_t>(count), static_cast<off_t>(offset));
        if (got >= 0) {
            NoteRead(offset, got);
            return got;
        }
        if (errno != EINTR) return -1;
    }
}

void FileBlockReader::NoteRead(std::int64_t offset, std::int64_t got) {
    lastReadEnd_ = offset + got;
    if (lastReadEnd_ > size_) size_ = lastReadEnd_;  // the file has grown since the open
}

std::int64_t FileBlockReader::Read(void* buffer, std::int64_t count) {
    if (!fd_.IsValid() || buffer == nullptr || count <= 0) return 0;
    auto* to = static_cast<std::uint8_t*>(buffer);
    std::int64_t done = 0;
    while (done < count) {
        const std::int64_t blockEnd = blockStart_ + blockBytes_;
        if (position_ >= blockStart_ && position_ < blockEnd) {
            // With a block over 0 to 16384 and the position at 16000, a read of 1000 copies 384
            // bytes here and takes the other 616 from the next block.
            const std::int64_t n = count - done < blockEnd - position_ ? count - done : blockEnd - position_;
            std::memcpy(to + done, block_.get() + (position_ - blockStart_), static_cast<std::size_t>(n));
            position_ += n;
            done += n;
            continue;
        }
        // Reading on where the last read ended earns a larger block; a jump starts small again.
        if (position_ == lastReadEnd_) {
            // Small reads from 0 onwards fetch 16, 32, 64 and then 128 KB at a time, and stay at
            // 128.
            nextBlock_ = nextBlock_ * 2 < kLargestBlock ? nextBlock_ * 2 : kLargestBlock;
        } else {
            nextBlock_ = kFirstBlock;
        }
        const std::int64_t left = count - done;
        if (left >= nextBlock_) {
            // As large as a block: straight into the caller's memory.
            const std::int64_t got = ReadAt(to + done, left, position_);
            if (got <= 0) break;
            position_ += got;
            done += got;
            if (got < left) break;  // the end of the file
            continue;
        }
        if (blockCapacity_ < nextBlock_) {
            std::unique_ptr<std::uint8_t[]> bigger(new (std::nothrow)
                                                       std::uint8_t[static_cast<std::size_t>(nextBlock_)]);
            if (!bigger) {
                // No memory for a larger block: go on with the one there is.
                if (blockCapacity_ == 0) break;
                // The refill below reads nextBlock_ bytes, so it must not exceed the buffer that
                // exists.
                nextBlock_ = blockCapacity_;
            } else {
                block_ = std::move(bigger);
                blockCapacity_ = nextBlock_;
            }
        }
        // The read overwrites the buffer, so the old range is given up first; after a failed read
        // no stale bytes can be served.
        blockBytes_ = 0;
        const std::int64_t got = ReadAt(block_.get(), nextBlock_, position_);
        if (got <= 0) break;
        blockStart_ = position_;
        blockBytes_ = got;
    }
    return done;
}
