#include "core/io/FileSource.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <new>
#include <string>

#include "core/io/MemoryFileRegistry.h"
#include "core/io/NativePath.h"
#include "core/io/UniqueFd.h"
#include "core/text/TextConvert.h"

bool FileSource::Open(std::u16string_view path) {
    Close();
    if (path.empty()) return false;
    MemoryFile entry;
    if (FindMemoryFile(path, entry)) {
        data_ = entry.data;
        size_ = entry.size;
        memory_ = true;
        return true;
    }
    std::string native;
    if (!ToNativePath(path, native)) return false;
    return OpenDiskFile(native);
}

bool FileSource::OpenAnsiPath(std::string_view path) {
    Close();
    if (path.empty()) return false;
    MemoryFile entry;
    if (FindMemoryFile(Utf8ToWide(path), entry)) {
        data_ = entry.data;
        size_ = entry.size;
        memory_ = true;
        return true;
    }
    if (path.find('\0') != std::string_view::npos) return false;
    return OpenDiskFile(std::string(path));
}

bool FileSource::OpenDiskFile(const std::string& nativePath) {
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open; it is refused below.
    UniqueFd fd(::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.IsValid()) return false;
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return false;
    std::FILE* f = ::fdopen(fd.Get(), "rb");
    if (!f) return false;
    fd.Release();  // the stream owns it now
    file_.reset(f);
    return true;
}

bool FileSource::OpenMemory(std::int64_t size, std::uint8_t*& buffer) {
    Close();
    if (size <= 0 || static_cast<std::uint64_t>(size) > SIZE_MAX) return false;
    std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)]());
    if (!block) return false;
    ownedBuffer_ = std::move(block);
    data_ = ownedBuffer_.get();
    size_ = size;
    memory_ = true;
    buffer = ownedBuffer_.get();
    return true;
}

void FileSource::Close() {
    file_.reset();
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
    if (!file_) return 0;
    struct stat st;
    if (::fstat(::fileno(file_.get()), &st) != 0) return 0;
    return st.st_size;
}

std::int64_t FileSource::GetPosition() {
    if (memory_) return position_ - baseOffset_;
    if (!file_) return 0;
    const off_t at = ::ftello(file_.get());
    return at < 0 ? 0 : at - baseOffset_;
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
    if (!file_) return 0;
    return static_cast<std::int64_t>(std::fread(buffer, 1, static_cast<std::size_t>(count), file_.get()));
}

bool FileSource::Seek(std::int64_t offset, int origin) {
    if (origin == kSeekFromStart && baseOffset_ > 0 && __builtin_add_overflow(offset, baseOffset_, &offset)) {
        return false;
    }
    if (memory_) {
        std::int64_t target;
        switch (origin) {
            case kSeekFromStart:
                target = offset;
                break;
            case kSeekFromPosition:
                if (__builtin_add_overflow(position_, offset, &target)) return false;
                break;
            case kSeekFromEnd:
                if (__builtin_add_overflow(size_, offset, &target)) return false;
                break;
            default:
                return false;
        }
        if (target < 0 || target > size_) return false;
        position_ = target;
        return true;
    }
    if (!file_) return false;
    int whence;
    switch (origin) {
        case kSeekFromStart:
            whence = SEEK_SET;
            break;
        case kSeekFromPosition:
            whence = SEEK_CUR;
            break;
        case kSeekFromEnd:
            whence = SEEK_END;
            break;
        default:
            return false;
    }
    return ::fseeko(file_.get(), static_cast<off_t>(offset), whence) == 0;
}
