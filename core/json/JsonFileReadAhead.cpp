#include "core/json/JsonFileReadAhead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "core/io/MemoryFileRegistry.h"
#include "core/json/JsonDocument.h"
#include "core/text/TextConvert.h"

namespace {

struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

bool JsonFileReadAhead::ReadIdentity(int fd, Identity& out) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    out = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
           static_cast<std::int64_t>(st.st_size),
           static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    return true;
}

bool JsonFileReadAhead::PathIdentity(const std::string& path, Identity& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    FdCloser closer{fd};
    return ReadIdentity(fd, out);
}

bool JsonFileReadAhead::Start(std::u16string_view path, std::int64_t maxBytes,
                              std::function<void(Json::Value&)> digest) {
    Drop();
    const std::string native = WideToUtf8(path);
    if (native.empty() || native.find('\0') != std::string::npos || maxBytes <= 0) return false;
    path_.assign(path);
    nativePath_ = native;
    maxBytes_ = maxBytes;
    digest_ = std::move(digest);
    try {
        thread_ = std::thread([this] { Read(); });
    } catch (const std::system_error&) {
        path_.clear();
        nativePath_.clear();
        digest_ = nullptr;
        return false;
    }
    pending_ = true;
    return true;
}

// On the reading thread: the steps of LoadJsonFile for a disk file, keeping the file's identity.
void JsonFileReadAhead::Read() {
    const int fd = ::open(nativePath_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return;
    FdCloser closer{fd};
    Identity identity;
    if (!ReadIdentity(fd, identity) || identity.size <= 0 || identity.size > maxBytes_) return;
    std::string text(static_cast<std::size_t>(identity.size), '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // shorter than its size: changed under the reader
        done += static_cast<std::size_t>(n);
    }
    if (!ParseJsonText(document_, text.data(), identity.size)) return;
    text = std::string();
    if (digest_) digest_(document_);
    identity_ = identity;
    loaded_ = true;
}

bool JsonFileReadAhead::Take(std::u16string_view path, Json::Value& value) {
    if (!IsPendingFor(path)) return false;
    WaitForRead();
    Identity now;
    const bool same = loaded_ && !IsMemoryFile(path) && PathIdentity(nativePath_, now) && now == identity_;
    if (same) value.swap(document_);
    Drop();
    return same;
}

void JsonFileReadAhead::Drop() {
    WaitForRead();
    pending_ = false;
    path_.clear();
    nativePath_.clear();
    digest_ = nullptr;
    document_ = Json::Value();
    identity_ = Identity();
    loaded_ = false;
}
