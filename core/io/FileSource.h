#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/io/FileBlockReader.h"
#include "core/io/InputStream.h"

// The plain InputStream: a disk file, a registered memory file (MemoryFileRegistry.h), or a block
// of memory that the source owns. A disk file is read in blocks (FileBlockReader.h): small reads
// and seeks cost no system call. Belongs to one thread at a time; the destructor closes.
class FileSource final : public InputStream {
public:
    FileSource() = default;
    ~FileSource() override { Close(); }

    // Closes first. When the registry holds `path` (exactly as passed), reads that memory and
    // touches no file; otherwise opens the file for reading. Only regular files open: a folder,
    // FIFO, socket or device fails, and so does a path that is empty, holds a NUL or a lone
    // surrogate. Resets the text state. False on failure (the source is then closed).
    bool Open(std::u16string_view path);

    // The same for a narrow path. File names on this system are UTF-8, so the bytes name the file
    // as they are; the registry is asked with their UTF-16 form. Empty fails.
    bool OpenAnsiPath(std::string_view path);

    // Closes, then allocates an owned, zero-filled block of `size` bytes, makes it the data and
    // hands its address out for the caller to fill. False (and closed) for size <= 0 or when the
    // memory cannot be had.
    bool OpenMemory(std::int64_t size, std::uint8_t*& buffer);

    // Closes, then reads `size` bytes of memory at `data` that stay the caller's: they must
    // outlive the source (or its next Open or Close). False (and closed) for a negative size or
    // no data with a size.
    bool OpenView(const std::uint8_t* data, std::int64_t size);

    // Closes the file, frees the owned block, sets size, position and base offset to 0 and
    // resets the text state. Harmless when nothing is open.
    void Close();

    bool IsOpen() const { return file_.IsOpen() || memory_; }

    // The whole size (the base offset is not subtracted); 0 when nothing is open. A disk file's
    // size is the one it had at the open, or more when reads found more.
    std::int64_t GetSize() override;
    // The position minus the base offset; 0 when nothing is open.
    std::int64_t GetPosition() override;
    // Memory: at most up to the end. 0 at the end or when nothing is open.
    std::int64_t Read(void* buffer, std::int64_t count) override;
    // A seek from the start adds the base offset (when above 0). Memory: a target from 0 to the
    // size inclusive is set, anything else fails and keeps the position. A file takes any target
    // from 0 on (reads past the end return 0).
    bool Seek(std::int64_t offset, int origin) override;
    // A negative offset is taken as 0.
    void SetBaseOffset(std::int64_t offset) override { baseOffset_ = offset > 0 ? offset : 0; }
    bool IsLoading() override { return false; }
    bool IsAborted() override { return false; }

    // The reads made of the system since the disk file was opened (0 for memory): for tests.
    std::int64_t SystemReads() const { return file_.SystemReads(); }

private:
    FileBlockReader file_;
    std::unique_ptr<std::uint8_t[]> ownedBuffer_;
    const std::uint8_t* data_ = nullptr;  // the memory being read (owned or registered)
    bool memory_ = false;                  // reading memory (data_ may be null for an empty block)
    std::int64_t size_ = 0;                // of the memory data
    std::int64_t position_ = 0;            // in the memory data
    std::int64_t baseOffset_ = 0;
};
