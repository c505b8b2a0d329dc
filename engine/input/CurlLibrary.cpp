// libcurl, loaded when the program first makes a transfer rather than at every start: the library
// and what it links (TLS, LDAP with SASL and its database, SSH, HTTP/2, IDN, ...) are about twenty
// shared objects that the first window needs none of.
//
// The program is not linked with libcurl. These are the entry points the program calls, under
// libcurl's own names, and each forwards to the library, which the first transfer handle (easy or
// multi) loads. The global initialisation is counted until then and made when the library loads,
// once per call still counted, so that its pairing with the cleanups stays what libcurl expects.
// When the library cannot be loaded, a handle cannot be made (null) and every call on one fails.

#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <atomic>
#include <cstdarg>
#include <mutex>
#include <string>

#include "core/util/Log.h"
#include "platform/SystemLibrary.h"

namespace {

struct CurlCalls {
    CURLcode (*globalInit)(long);
    void (*globalCleanup)();
    CURL* (*easyInit)();
    CURLcode (*easySetopt)(CURL*, CURLoption, ...);
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...);
    CURLcode (*easyPerform)(CURL*);
    void (*easyCleanup)(CURL*);
    CURLcode (*easyPause)(CURL*, int);
    CURLM* (*multiInit)();
    CURLMcode (*multiAddHandle)(CURLM*, CURL*);
    CURLMcode (*multiRemoveHandle)(CURLM*, CURL*);
    CURLMcode (*multiPerform)(CURLM*, int*);
    CURLMcode (*multiPoll)(CURLM*, curl_waitfd*, unsigned int, int, int*);
    CURLMcode (*multiWakeup)(CURLM*);
    CURLMsg* (*multiInfoRead)(CURLM*, int*);
    CURLMcode (*multiCleanup)(CURLM*);
};

struct CurlLibrary {
    std::mutex lock;
    std::atomic<const CurlCalls*> calls{nullptr};  // set once the library is loaded
    bool tried = false;                            // under lock
    int pendingInits = 0;   // under lock: global inits made before the library was loaded
    long pendingFlags = 0;  // under lock
    CurlCalls table{};      // under lock until `calls` points at it
};

CurlLibrary& Library() {
    static CurlLibrary library;
    return library;
}

// Caller holds the lock.
bool LoadUnlocked(CurlLibrary& library) {
    if (library.tried) return library.calls.load(std::memory_order_acquire) != nullptr;
    library.tried = true;
    std::string why;
    void* handle = platform::OpenSystemLibrary("libcurl.so.4", &why);
    if (!handle) {
        LogLine("libcurl could not be loaded: %s", why.c_str());
        return false;
    }
    CurlCalls& t = library.table;
    const bool all = platform::ResolveSystemSymbol(handle, "curl_global_init", t.globalInit) &&
                     platform::ResolveSystemSymbol(handle, "curl_global_cleanup", t.globalCleanup) &&
                     platform::ResolveSystemSymbol(handle, "curl_easy_init", t.easyInit) &&
                     platform::ResolveSystemSymbol(handle, "curl_easy_setopt", t.easySetopt) &&
                     platform::ResolveSystemSymbol(handle, "curl_easy_getinfo", t.easyGetinfo) &&
                     platform::ResolveSystemSymbol(handle, "curl_easy_perform", t.easyPerform) &&
                     platform::ResolveSystemSymbol(handle, "curl_easy_cleanup", t.easyCleanup) &&
                     platform::ResolveSystemSymbol(handle, "curl_easy_pause", t.easyPause) &&
                     platform::ResolveSystemSymbol(handle, "curl_multi_init", t.multiInit) &&
                     platform::ResolveSystemSymbol(handle, "curl_multi_add_handle", t.multiAddHandle) &&
                     platform::ResolveSystemSymbol(handle, "curl_multi_remove_handle", t.multiRemoveHandle) &&
                     platform::ResolveSystemSymbol(handle, "curl_multi_perform", t.multiPerform) &&
                     platform::ResolveSystemSymbol(handle, "curl_multi_poll", t.multiPoll) &&
                     platform::ResolveSystemSymbol(handle, "curl_multi_wakeup", t.multiWakeup) &&
                     platform::ResolveSystemSymbol(handle, "curl_multi_info_read", t.multiInfoRead) &&
                     platform::ResolveSystemSymbol(handle, "curl_multi_cleanup", t.multiCleanup);
    if (!all) {
        LogLine("libcurl lacks an entry point the program calls");
        return false;
    }
    for (; library.pendingInits > 0; --library.pendingInits) t.globalInit(library.pendingFlags);
    library.calls.store(&t, std::memory_order_release);
    return true;
}

// The library's calls, loading it first when a handle is to be made; null when it cannot be loaded.
const CurlCalls* Loaded() {
    CurlLibrary& library = Library();
    if (const CurlCalls* calls = library.calls.load(std::memory_order_acquire)) return calls;
    std::lock_guard<std::mutex> hold(library.lock);
    return LoadUnlocked(library) ? &library.table : nullptr;
}

// The calls on a handle, which only a loaded library can have made.
const CurlCalls* Calls() { return Library().calls.load(std::memory_order_acquire); }

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
    CurlLibrary& library = Library();
    std::lock_guard<std::mutex> hold(library.lock);
    if (const CurlCalls* calls = library.calls.load(std::memory_order_acquire))
        return calls->globalInit(flags);
    ++library.pendingInits;
    library.pendingFlags |= flags;
    return CURLE_OK;
}

void curl_global_cleanup() {
    CurlLibrary& library = Library();
    std::lock_guard<std::mutex> hold(library.lock);
    if (const CurlCalls* calls = library.calls.load(std::memory_order_acquire)) {
        calls->globalCleanup();
    } else if (library.pendingInits > 0) {
        --library.pendingInits;
    }
}

CURL* curl_easy_init() {
    const CurlCalls* calls = Loaded();
    return calls ? calls->easyInit() : nullptr;
}

// libcurl's own declarations end their named parameters with an enum, so the signatures must too;
// clang warns that va_start after an enum is undefined by the language, though every ABI we build
// for passes these enums as the int they promote to, as libcurl itself relies on.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif

// The value's type follows from the option's number, as libcurl reads it.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    const CurlCalls* calls = Calls();
    if (!calls) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        result = calls->easySetopt(handle, option, va_arg(args, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        result = calls->easySetopt(handle, option, va_arg(args, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        using Function = void (*)();
        result = calls->easySetopt(handle, option, va_arg(args, Function));
    } else if (option < CURLOPTTYPE_BLOB) {
        result = calls->easySetopt(handle, option, va_arg(args, curl_off_t));
    } else {
        result = calls->easySetopt(handle, option, va_arg(args, void*));
    }
    va_end(args);
    return result;
}

// Every kind of information is given through a pointer.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    const CurlCalls* calls = Calls();
    if (!calls) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, info);
    void* out = va_arg(args, void*);
    va_end(args);
    return calls->easyGetinfo(handle, info, out);
}

#if defined(__clang__)
#pragma clang diagnostic pop
#endif

CURLcode curl_easy_perform(CURL* handle) {
    const CurlCalls* calls = Calls();
    return calls ? calls->easyPerform(handle) : CURLE_FAILED_INIT;
}

void curl_easy_cleanup(CURL* handle) {
    if (const CurlCalls* calls = Calls()) calls->easyCleanup(handle);
}

CURLM* curl_multi_init() {
    const CurlCalls* calls = Loaded();
    return calls ? calls->multiInit() : nullptr;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* handle) {
    const CurlCalls* calls = Calls();
    return calls ? calls->multiAddHandle(multi, handle) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* handle) {
    const CurlCalls* calls = Calls();
    return calls ? calls->multiRemoveHandle(multi, handle) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    const CurlCalls* calls = Calls();
    return calls ? calls->multiPerform(multi, running) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned int extraCount, int timeoutMs,
                          int* ready) {
    const CurlCalls* calls = Calls();
    return calls ? calls->multiPoll(multi, extra, extraCount, timeoutMs, ready) : CURLM_BAD_HANDLE;
}

CURLcode curl_easy_pause(CURL* handle, int bitmask) {
    const CurlCalls* calls = Calls();
    return calls ? calls->easyPause(handle, bitmask) : CURLE_FAILED_INIT;
}

CURLMcode curl_multi_wakeup(CURLM* multi) {
    const CurlCalls* calls = Calls();
    return calls ? calls->multiWakeup(multi) : CURLM_BAD_HANDLE;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* queued) {
    const CurlCalls* calls = Calls();
    if (!calls) {
        if (queued) *queued = 0;
        return nullptr;
    }
    return calls->multiInfoRead(multi, queued);
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
    const CurlCalls* calls = Calls();
    return calls ? calls->multiCleanup(multi) : CURLM_BAD_HANDLE;
}

}  // extern "C"
