// libsamplerate, loaded when the mixer first converts a rate rather than at every start: the first
// window needs none of it.
//
// The program is not linked with the library. These are the entry points the program calls, under
// the library's own names and with its own declarations; each forwards to the library, which the
// first call loads. When it cannot be loaded, a call that makes a handle or reads a stream fails as
// the library would fail it (no handle, an error code), and the calls on a handle are never made.

#include <samplerate.h>
#include <string>

#include "core/util/Log.h"
#include "platform/SystemLibrary.h"

namespace {

// Each entry point's symbol as the header names it (a header may rename one for large files).
#define KELVARO_SYMBOL_TEXT(name) #name
#define KELVARO_SYMBOL(name) KELVARO_SYMBOL_TEXT(name)

struct SampleRateCalls {
    decltype(&::src_delete) src_delete;
    decltype(&::src_is_valid_ratio) src_is_valid_ratio;
    decltype(&::src_new) src_new;
    decltype(&::src_process) src_process;
};

// Every entry point or none.
bool LoadSampleRateCalls(SampleRateCalls& t) {
    std::string why;
    void* handle = platform::OpenSystemLibrary("libsamplerate.so.0", &why);
    if (!handle) {
        LogLine("libsamplerate could not be loaded: %s", why.c_str());
        return false;
    }
    using platform::ResolveSystemSymbol;
    const bool all = ResolveSystemSymbol(handle, KELVARO_SYMBOL(src_delete), t.src_delete) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(src_is_valid_ratio), t.src_is_valid_ratio) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(src_new), t.src_new) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(src_process), t.src_process);
    if (!all) LogLine("libsamplerate lacks an entry point the program calls");
    return all;
}

// The library's calls, loaded by the first caller (the others wait for it); null when it cannot
// be loaded. Any thread.
const SampleRateCalls* Loaded() { return platform::LoadSystemCallsOnce<SampleRateCalls, LoadSampleRateCalls>(); }

}  // namespace

extern "C" {

SRC_STATE* src_delete(SRC_STATE* state) {
    const SampleRateCalls* calls = Loaded();
    return calls ? calls->src_delete(state) : nullptr;
}
int src_is_valid_ratio(double ratio) {
    const SampleRateCalls* calls = Loaded();
    return calls ? calls->src_is_valid_ratio(ratio) : 0;
}
SRC_STATE* src_new(int converter_type, int channels, int* error) {
    const SampleRateCalls* calls = Loaded();
    return calls ? calls->src_new(converter_type, channels, error) : (error ? (*error = 1, nullptr) : nullptr);
}
int src_process(SRC_STATE* state, SRC_DATA* data) {
    const SampleRateCalls* calls = Loaded();
    return calls ? calls->src_process(state, data) : 1;
}

}  // extern "C"
