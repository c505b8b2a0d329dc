/*
 * Creates or truncates a regular file and writes to it through a buffered stdio stream. Both
 * public opens drop the old stream, reduce the path to bytes and meet in OpenNative, which checks
 * the kind of file on a raw descriptor before a stream takes it over. The text writers go through
 * Write, which counts what the stream took.
 */
#include "core/io/FileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

#include "core/io/NativePath.h"
#include "core/io/UniqueFd.h"

bool FileWriter::Open(std::u16string_view path) {
    Close();
    std::string native;
    if (!ToNativePath(path, native)) return false;
    return OpenNative(native);
}

bool FileWriter::OpenAnsiPath(std::string_view path) {
    Close();
    // A NUL inside the path would end it early at c_str() and open a file with a shorter name.
    if (path.empty() || path.find('\0') != std::string_view::npos) return false;
    return OpenNative(std::string(path));
}

bool FileWriter::OpenNative(const std::string& nativePath) {
    // O_NONBLOCK makes a FIFO without a reader fail at once instead of blocking; anything that is
    // not a regular file is refused below (truncation does not touch those kinds).
    UniqueFd fd(::open(nativePath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666));
    if (!fd.IsValid()) return false;
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return false;
    std::FILE* f = ::fdopen(fd.Get(), "w+b");
    if (!f) return false;
    // The stream owns the descriptor from here; without the release both owners would close it.
    fd.Release();
    file_.reset(f);
    return true;
}

std::int64_t FileWriter::Write(const void* bytes, std::int64_t count) {
    if (!file_ || bytes == nullptr || count <= 0) return 0;
    return static_cast<std::int64_t>(std::fwrite(bytes, 1, static_cast<std::size_t>(count), file_.get()));
}

bool FileWriter::WriteText(const char* text) {
    if (text == nullptr) return false;
    return WriteString(std::string_view(text));
}

bool FileWriter::WriteString(std::string_view text) {
    if (text.empty()) return false;
    const auto count = static_cast<std::int64_t>(text.size());
    return Write(text.data(), count) == count;
}

bool FileWriter::Close() {
    if (!file_) return true;
    std::FILE* f = file_.release();
    // ferror also reports a write that failed earlier, which a later successful flush would hide.
    const bool flushed = std::fflush(f) == 0 && !std::ferror(f);
    return (std::fclose(f) == 0) && flushed;
}
