/*
 * Gives one reading interface over a disk file, a registered memory file, a buffer of its own or a
 * view of the caller's bytes. Each way of opening closes the former source first, then either
 * fills data_, size_ and memory_ or opens file_. After that memory_ alone decides which side
 * answers the size, position, read and seek calls. Positions are held as absolute offsets, and
 * baseOffset_ shifts only what callers see as the start.
 */
#include "core/io/FileSource.h"

#include <cstring>
#include <new>
#include <string>

#include "core/io/MemoryFileRegistry.h"
#include "core/io/NativePath.h"
#include "core/text/TextConvert.h"

bool FileSource::Open(std::u16string_view path) {
    Close();
    if (path.empty()) return false;
    MemoryFile entry;
    // Registered memory files come first, so one hides a disk file of the same path.
    if (FindMemoryFile(path, entry)) {
        data_ = entry.data;
        size_ = entry.size;
        memory_ = true;
        return true;
    }
    std::string native;
    if (!ToNativePath(path, native)) return false;
    return file_.Open(native);
}

bool FileSource::OpenAnsiPath(std::string_view path) {
    Close();
    if (path.empty()) return false;
    MemoryFile entry;
    // The lookup needs the path as wide text, while the disk open below gets the bytes unchanged.
    if (FindMemoryFile(Utf8ToWide(path), entry)) {
        data_ = entry.data;
        size_ = entry.size;
        memory_ = true;
        return true;
    }
    // The system would end the path at an embedded NUL and open a different file.
    if (path.find('\0') != std::string_view::npos) return false;
    return file_.Open(std::string(path));
}

bool FileSource::OpenMemory(std::int64_t size, std::uint8_t*& buffer) {
    Close();
    if (size <= 0 || static_cast<std::uint64_t>(size) > SIZE_MAX) return false;
    // The trailing parentheses zero the block, so bytes the caller does not fill read as 0.
    std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)]());
    if (!block) return false;
    ownedBuffer_ = std::move(block);
    data_ = ownedBuffer_.get();
    size_ = size;
    memory_ = true;
    // The caller fills the block through this pointer, which dies with the next open or Close. On
    // failure it is not set.
    buffer = ownedBuffer_.get();
    return true;
}

bool FileSource::OpenView(const std::uint8_t* data, std::int64_t size) {
    Close();
    if (size < 0 || (size > 0 && !data)) return false;
    // Nothing is copied: the bytes must outlive the use of this source. A null pointer is accepted
    // with size 0, as Read then never touches it.
    data_ = data;
    size_ = size;
    memory_ = true;
    return true;
}

void FileSource::Close() {
    file_.Close();
    ownedBuffer_.reset();
    data_ = nullptr;
    memory_ = false;
    size_ = 0;
    position_ = 0;
    baseOffset_ = 0;
    ResetTextState();
}

std::int64_t FileSource::GetSize() {
    if (memory_) return size_;
    return file_.Size();
}

std::int64_t FileSource::GetPosition() {
    if (memory_) return position_ - baseOffset_;
    if (!file_.IsOpen()) return 0;
    return file_.Position() - baseOffset_;
}

std::int64_t FileSource::Read(void* buffer, std::int64_t count) {
    if (count <= 0 || buffer == nullptr) return 0;
    if (memory_) {
        const std::int64_t left = size_ - position_;
        const std::int64_t n = count < left ? count : left;
        if (n <= 0) return 0;
        std::memcpy(buffer, data_ + position_, static_cast<std::size_t>(n));
        position_ += n;
        return n;
    }
    return file_.Read(buffer, count);
}

bool FileSource::Seek(std::int64_t offset, int origin) {
    if (!memory_ && !file_.IsOpen()) return false;
    // With a base of 100, a seek to 0 from the start lands on absolute 100, which GetPosition
    // reports as 0. The other origins start from absolute offsets, so the base is not added to
    // them.
    if (origin == kSeekFromStart && baseOffset_ > 0 && __builtin_add_overflow(offset, baseOffset_, &offset)) {
        return false;
    }
    std::int64_t target;
    switch (origin) {
        case kSeekFromStart:
            target = offset;
            break;
        case kSeekFromPosition:
            if (__builtin_add_overflow(memory_ ? position_ : file_.Position(), offset, &target)) return false;
            break;
        case kSeekFromEnd:
            if (__builtin_add_overflow(memory_ ? size_ : file_.Size(), offset, &target)) return false;
            break;
        default:
            return false;
    }
    // Refused before anything is stored, so a failed seek leaves the position where it was.
    if (target < 0) return false;
    if (!memory_) return file_.SetPosition(target);
    // Memory ends at its size; a file takes any position (reads past its end give 0).
    if (target > size_) return false;
    position_ = target;
    return true;
}
