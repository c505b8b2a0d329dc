#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <deque>

#include "core/io/AtomicFile.h"
#include "core/io/FileSource.h"
#include "core/io/UniqueFd.h"
#include "core/text/TextConvert.h"
#include "core/util/ByteLock.h"
#include "core/util/FileOps.h"
#include "online/http/HttpLayer.h"
#include "online/service/ApiAccess.h"
#include "platform/Folders.h"

namespace {

struct CacheEntry {
    std::string url;
    std::u16string path;
};

// The answer cache: newest entry first, unbounded, for the whole run. gCacheLock guards the list
// and the counter of temporary answer files; it is never held across a transfer or file work.
ByteLock gCacheLock;
std::deque<CacheEntry> gEntries;
unsigned long long gTemporaryCounter = 0;

bool FindEntry(const std::string& url, std::u16string& path) {
    ByteLockGuard guard(gCacheLock);
    for (const CacheEntry& entry : gEntries) {
        if (entry.url == url) {
            path = entry.path;
            return true;
        }
    }
    return false;
}

void DropEntry(const std::string& url, const std::u16string& path) {
    ByteLockGuard guard(gCacheLock);
    for (auto it = gEntries.begin(); it != gEntries.end(); ++it) {
        if (it->url == url && it->path == path) {
            gEntries.erase(it);
            return;
        }
    }
}

void AddEntry(const std::string& url, std::u16string path) {
    ByteLockGuard guard(gCacheLock);
    gEntries.push_front({url, std::move(path)});
}

// The whole file, when it can be read completely and is no larger than an answer may be.
bool ReadAnswerFile(const std::u16string& path, std::vector<std::uint8_t>& bytes) {
    FileSource file;
    if (!file.Open(path)) return false;
    const std::int64_t size = file.GetSize();
    if (size <= 0 || size > kMaxApiAnswerBytes) return false;
    bytes.resize(static_cast<std::size_t>(size));
    return file.ReadFully(bytes.data(), size) == size;
}

bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    const std::uint8_t* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Writes the body to "kelvaro_api<N>-XXXXXX.tmp" in the private temporary folder: numbered in
// the order of saving, and not predictable by anyone else. The path, or empty on failure (the
// file is then removed).
std::u16string SaveTemporaryAnswer(const std::vector<std::uint8_t>& body) {
    const std::string folder = platform::PrivateTempFolder();
    if (folder.empty()) return {};
    unsigned long long number;
    {
        ByteLockGuard guard(gCacheLock);
        number = gTemporaryCounter++;
    }
    std::string pattern = folder + "kelvaro_api" + std::to_string(number) + "-XXXXXX.tmp";
    UniqueFd fd(::mkostemps(pattern.data(), 4, O_CLOEXEC));
    if (!fd.IsValid()) return {};
    if (!WriteAll(fd.Get(), body) || !fd.Close()) {
        ::unlink(pattern.c_str());
        return {};
    }
    return Utf8ToWide(pattern);
}

}  // namespace

int ApiGetCached(const std::string& url, Json::Value& answer, std::u16string_view savePath) {
    answer = Json::Value();
    std::u16string remembered;
    if (!url.empty() && FindEntry(url, remembered)) {
        std::vector<std::uint8_t> saved;
        if (ReadAnswerFile(remembered, saved)) {
            const int code = ParseApiAnswer(saved, answer);
            if (code != API_NO_ANSWER) return code;
        }
        DropEntry(url, remembered);
    }

    HttpRequest request;
    request.maxBodyBytes = kMaxApiAnswerBytes;
    std::vector<std::uint8_t> body;
    if (!HttpGetToMemory(request, url, body)) return API_NO_ANSWER;
    const int code = ParseApiAnswer(body, answer);
    if (code != 0) return code;

    std::u16string path;
    if (!savePath.empty()) {
        const std::string_view bytes(reinterpret_cast<const char*>(body.data()), body.size());
        if (SaveFileAtomically(savePath, bytes)) path.assign(savePath);
    } else {
        path = SaveTemporaryAnswer(body);
    }
    if (!path.empty()) AddEntry(url, std::move(path));
    return code;
}

void DeleteApiCacheFiles() {
    std::vector<std::u16string> paths;
    {
        ByteLockGuard guard(gCacheLock);
        for (const CacheEntry& entry : gEntries) paths.push_back(entry.path);
    }
    for (const std::u16string& path : paths) DeleteFileForced(path);
}
