/*
 * Keeps one process-wide set of hooks and fills its gaps with plain libcurl defaults when it is
 * read, not when it is stored. Callers get a copy, which later changes do not touch and whose
 * members they can call without null tests.
 */
#include "engine/input/HttpStreamHooks.h"

#include <mutex>

namespace {

void DefaultAcquire() { curl_global_init(CURL_GLOBAL_DEFAULT); }
void DefaultRelease() { curl_global_cleanup(); }
void DefaultProxy(CURL* handle) {
    if (handle) curl_easy_setopt(handle, CURLOPT_PROXY, "");  // no proxy, whatever the environment says
}
bool DefaultNotAborted() { return false; }

std::mutex gHooksMutex;
HttpStreamHooks gHooks;  // as the HTTP layer set them; null members: defaults

}  // namespace

void SetHttpStreamHooks(const HttpStreamHooks& hooks) {
    std::lock_guard<std::mutex> hold(gHooksMutex);
    gHooks = hooks;
}

HttpStreamHooks GetHttpStreamHooks() {
    HttpStreamHooks hooks;
    {
        std::lock_guard<std::mutex> hold(gHooksMutex);
        hooks = gHooks;
    }
    // The defaults go into the copy only; gHooks keeps its nulls.
    if (!hooks.acquireGlobal) hooks.acquireGlobal = DefaultAcquire;
    if (!hooks.releaseGlobal) hooks.releaseGlobal = DefaultRelease;
    if (!hooks.applyProxy) hooks.applyProxy = DefaultProxy;
    if (!hooks.transfersAborted) hooks.transfersAborted = DefaultNotAborted;
    return hooks;
}
