/*
 * Runs GETs into memory and keeps the state that transfers share: the count of libcurl users, the
 * record of the last request and the abort flag. A GET checks the address and the flag, records
 * the request, takes a global reference, then lets libcurl feed the body to a write callback. The
 * lock covers the count and the record, while the flag is atomic because progress callbacks poll
 * it during transfers.
 */
#include "online/http/HttpLayer.h"

#include <atomic>
#include <string_view>

#include "core/services/ServiceState.h"
#include "core/util/ByteLock.h"
#include "online/http/HttpTransfer.h"
#include "platform/Clock.h"
#include "platform/CrashHandler.h"
#include "platform/Termination.h"

namespace {

// Guards the reference count and the last-request record.
ByteLock gLayerLock;
unsigned gGlobalReferences = 0;
std::string gLastUrl;
std::uint64_t gLastTick = 0;
// Read by every transfer's progress callback, without the lock.
std::atomic<bool> gTransfersAborted{false};

constexpr TransferBounds kMemoryBounds{20000, 60000};

struct MemoryTarget {
    std::vector<std::uint8_t>* body;
    std::size_t cap;
};

size_t WriteToMemory(char* data, size_t size, size_t count, void* user) {
    auto* target = static_cast<MemoryTarget*>(user);
    const size_t bytes = size * count;
    // The body never exceeds the cap, so the subtraction cannot wrap. With a cap of 100 and 90
    // bytes held, a block of 20 is refused whole, and the 90 bytes stay in the body.
    if (bytes > target->cap - target->body->size()) return 0;  // aborts the transfer
    target->body->insert(target->body->end(), data, data + bytes);
    return bytes;
}

}  // namespace

void RecordHttpRequest(const std::string& url) {
    const std::uint64_t now = platform::NowMs();
    {
        ByteLockGuard guard(gLayerLock);
        gLastUrl = url;
        gLastTick = now;
    }
    // The crash report names the last address without its query, which may carry a token.
    platform::SetCrashContext(platform::kCrashLastUrl, std::string_view(url).substr(0, url.find('?')));
    const std::uint64_t start = GetStartTick();
    // The comparison keeps the unsigned difference from wrapping when the start tick is later than
    // now.
    platform::SetCrashContext(platform::kCrashLastRequestMs, std::to_string(now >= start ? now - start : 0));
}

void AcquireHttpGlobal() {
    ByteLockGuard guard(gLayerLock);
    // Initialising under the lock makes a second thread wait until libcurl is ready before it
    // counts itself in.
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

void AbortHttpTransfers(bool abort) { gTransfersAborted.store(abort, std::memory_order_release); }

bool AreHttpTransfersAborted() {
    return gTransfersAborted.load(std::memory_order_acquire) || platform::IsTerminationRequested();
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
    body.clear();
    if (url.empty() || !IsWebAddress(url) || AreHttpTransfersAborted()) return false;
    RecordHttpRequest(url);

    // Declared before the handle, so it is destroyed after it: the handle must be cleaned up
    // before the last reference shuts libcurl down.
    HttpGlobalReference reference;
    CurlEasy handle(curl_easy_init());
    if (!handle) return false;
    CURL* h = handle.get();
    PrepareTransfer(h, request, url, kMemoryBounds);
    MemoryTarget target{&body, static_cast<std::size_t>(BodyCap(request))};
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &target);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteToMemory);
    const bool done = curl_easy_perform(h) == CURLE_OK;
    // Runs after a failed transfer too, so a status that arrived before the error still reaches
    // the request.
    FinishTransfer(h, request);
    return done;
}
