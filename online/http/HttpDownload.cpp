#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/io/NativePath.h"
#include "core/io/UniqueFd.h"
#include "online/http/HttpLayer.h"
#include "online/http/HttpTransfer.h"

namespace {

constexpr TransferBounds kFileBounds{20000, 20000};
constexpr std::size_t kPartPrefixLimit = 200;

// The temporary file of one download, removed at the end of the scope unless it was renamed.
class PartFile {
public:
    PartFile() = default;
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;
    ~PartFile() {
        fd_.Reset();
        if (!path_.empty() && !kept_) ::unlink(path_.c_str());
    }

    // Makes ".NAME.part-XXXXXX" (a unique, unpredictable name) beside the target.
    bool Create(const std::string& target) {
        const std::size_t slash = target.rfind('/');
        std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
        if (name.empty()) return false;
        if (name.size() > kPartPrefixLimit) {
            std::size_t cut = kPartPrefixLimit;
            while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
            name.resize(cut);
        }
        std::string pattern = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) +
                              "." + name + ".part-XXXXXX";
        fd_.Reset(::mkostemp(pattern.data(), O_CLOEXEC));
        if (!fd_.IsValid()) return false;
        path_ = pattern;
        return true;
    }

    // Writes all of the block; false on any error or a write that took nothing.
    bool Write(const char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t n = ::write(fd_.Get(), data, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            data += n;
            size -= static_cast<std::size_t>(n);
            written_ += n;
        }
        return true;
    }

    std::int64_t written() const { return written_; }

    // Closes the file (a delayed write error shows here) and renames it over the target.
    bool Commit(const std::string& target) {
        if (::fchmod(fd_.Get(), 0644) != 0) return false;
        if (!fd_.Close()) return false;
        if (::rename(path_.c_str(), target.c_str()) != 0) return false;
        kept_ = true;
        return true;
    }

private:
    UniqueFd fd_;
    std::string path_;
    std::int64_t written_ = 0;
    bool kept_ = false;
};

struct FileTarget {
    PartFile* file;
    std::int64_t cap;
    bool failed = false;
};

// A block that does not reach the file whole stops the transfer, which then reports failure.
size_t WriteToFile(char* data, size_t size, size_t count, void* user) {
    auto* target = static_cast<FileTarget*>(user);
    const size_t bytes = size * count;
    if (static_cast<std::int64_t>(bytes) > target->cap - target->file->written() ||
        !target->file->Write(data, bytes)) {
        target->failed = true;
        return 0;
    }
    return bytes;
}

}  // namespace

bool HttpRequest::HttpDownloadToFile(const std::string& url, std::u16string_view path) {
    std::string target;
    if (url.empty() || !IsWebAddress(url) || !ToNativePath(path, target) || AreHttpTransfersAborted()) return false;

    HttpGlobalReference reference;
    CurlEasy handle(curl_easy_init());
    if (!handle) return false;
    PartFile part;
    if (!part.Create(target)) return false;
    RecordHttpRequest(url);

    CURL* h = handle.get();
    PrepareTransfer(h, *this, url, kFileBounds);
    FileTarget sink{&part, BodyCap(*this)};
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteToFile);
    const bool done = curl_easy_perform(h) == CURLE_OK;
    FinishTransfer(h, *this);
    return done && !sink.failed && part.Commit(target);
}
