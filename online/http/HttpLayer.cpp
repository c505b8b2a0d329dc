#include "online/http/HttpLayer.h"

#include <curl/curl.h>

#include <memory>
#include <string_view>

#include "core/services/ServiceState.h"
#include "core/util/ByteLock.h"
#include "platform/Clock.h"
#include "platform/CrashHandler.h"

namespace {

// Guards the reference count and the last-request record.
ByteLock gLayerLock;
unsigned gGlobalReferences = 0;
std::string gLastUrl;
std::uint64_t gLastTick = 0;

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

// Holds one reference on the global initialisation for a scope.
class GlobalReference {
public:
    GlobalReference() { AcquireHttpGlobal(); }
    ~GlobalReference() { ReleaseHttpGlobal(); }
    GlobalReference(const GlobalReference&) = delete;
    GlobalReference& operator=(const GlobalReference&) = delete;
};

bool IsHttpAddress(std::string_view url) {
    auto startsNoCase = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
            if (c != prefix[i]) return false;
        }
        return true;
    };
    return startsNoCase("http://") || startsNoCase("https://");
}

void RecordRequest(const std::string& url) {
    const std::uint64_t now = platform::NowMs();
    {
        ByteLockGuard guard(gLayerLock);
        gLastUrl = url;
        gLastTick = now;
    }
    // The crash report names the last address without its query, which may carry a token.
    platform::SetCrashContext(platform::kCrashLastUrl, std::string_view(url).substr(0, url.find('?')));
    const std::uint64_t start = GetStartTick();
    platform::SetCrashContext(platform::kCrashLastRequestMs, std::to_string(now >= start ? now - start : 0));
}

struct MemoryTarget {
    std::vector<std::uint8_t>* body;
};

size_t WriteToMemory(char* data, size_t size, size_t count, void* user) {
    auto* target = static_cast<MemoryTarget*>(user);
    const size_t bytes = size * count;
    if (target->body->size() + bytes > kMaxMemoryBody) return 0;  // aborts the transfer
    target->body->insert(target->body->end(), data, data + bytes);
    return bytes;
}

// Reads the first Content-Length header, the name matched without case.
size_t ReadHeader(char* data, size_t size, size_t count, void* user) {
    auto* request = static_cast<HttpRequest*>(user);
    const size_t bytes = size * count;
    if (request->contentLength < 0) {
        constexpr std::string_view kName = "content-length:";
        std::string_view line(data, bytes);
        if (line.size() > kName.size()) {
            bool match = true;
            for (std::size_t i = 0; i < kName.size() && match; ++i) {
                char c = line[i];
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
                match = c == kName[i];
            }
            if (match) {
                std::size_t i = kName.size();
                while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
                std::int64_t value = 0;
                std::size_t digits = 0;
                while (i < line.size() && line[i] >= '0' && line[i] <= '9' && digits < 18) {
                    value = value * 10 + (line[i] - '0');
                    ++i;
                    ++digits;
                }
                if (digits > 0) request->contentLength = value;
            }
        }
    }
    return bytes;
}

}  // namespace

void AcquireHttpGlobal() {
    ByteLockGuard guard(gLayerLock);
    if (gGlobalReferences == 0) curl_global_init(CURL_GLOBAL_ALL);
    ++gGlobalReferences;
}

void ReleaseHttpGlobal() {
    ByteLockGuard guard(gLayerLock);
    if (gGlobalReferences == 0) return;
    if (--gGlobalReferences == 0) curl_global_cleanup();
}

bool IsHttpGlobalReleased() {
    ByteLockGuard guard(gLayerLock);
    return gGlobalReferences == 0;
}

std::string LastRequestUrl() {
    ByteLockGuard guard(gLayerLock);
    return gLastUrl.empty() ? std::string("no-url") : gLastUrl;
}

std::uint64_t LastRequestTick() {
    ByteLockGuard guard(gLayerLock);
    return gLastTick;
}

bool HttpGetToMemory(HttpRequest& request, const std::string& url, std::vector<std::uint8_t>& body) {
    if (url.empty()) return false;
    RecordRequest(url);
    body.clear();
    if (!IsHttpAddress(url)) return false;

    GlobalReference reference;
    EasyHandle handle(curl_easy_init());
    if (!handle) return false;
    CURL* h = handle.get();
    MemoryTarget target{&body};
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    // Only the web: no file://, smb:// or other scheme, also not through a redirect.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, 60L);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &request);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, ReadHeader);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &target);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteToMemory);
    if (!request.user.empty() && !request.password.empty()) {
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(h, CURLOPT_USERNAME, request.user.c_str());
        curl_easy_setopt(h, CURLOPT_PASSWORD, request.password.c_str());
    }
    return curl_easy_perform(h) == CURLE_OK;
}
