// libsamplerate, loaded when the mixer first converts a rate rather than at every start: the first
// window needs none of it.
//
// The program is not linked with the library. These are the entry points the program calls, under
// the library's own names and with its own declarations; each forwards to the library, which the
// first call loads. When it cannot be loaded, a call that makes a handle or reads a stream fails as
// the library would fail it (no handle, an error code), and the calls on a handle are never made.

#include <samplerate.h>

#include "core/util/LibraryLoad.h"
#include "platform/SystemLibrary.h"

namespace {

// The entry points the program calls.
#define SAMPLE_RATE_ENTRY_POINTS(X) \
    X(src_delete)                   \
    X(src_is_valid_ratio)           \
    X(src_new)                      \
    X(src_process)

struct SampleRateCalls {
#define KELVARO_ENTRY(name) decltype(&::name) name;
    SAMPLE_RATE_ENTRY_POINTS(KELVARO_ENTRY)
#undef KELVARO_ENTRY
};

// Every entry point or none, each by the symbol its header names (a header may rename one).
bool LoadSampleRateCalls(SampleRateCalls& t) {
    void* handle = OpenLibraryOrSay("libsamplerate.so.0");
    if (!handle) return false;
#define KELVARO_SYMBOL(name) #name
#define KELVARO_RESOLVE(name) &&platform::ResolveSystemSymbol(handle, KELVARO_SYMBOL(name), t.name)
    const bool all = true SAMPLE_RATE_ENTRY_POINTS(KELVARO_RESOLVE);
#undef KELVARO_RESOLVE
#undef KELVARO_SYMBOL
    return all || SayLibraryLacks("libsamplerate.so.0");
}

// The forwarders' calls into the library, which the first of them loads.
using Library = platform::SystemCalls<SampleRateCalls, LoadSampleRateCalls>;

}  // namespace

extern "C" {

SRC_STATE* src_delete(SRC_STATE* state) { return Library::Or(&SampleRateCalls::src_delete, nullptr, state); }
int src_is_valid_ratio(double ratio) { return Library::Or(&SampleRateCalls::src_is_valid_ratio, 0, ratio); }
SRC_STATE* src_new(int converter_type, int channels, int* error) {
    // Without the library the error is the caller's to read as after a failed call.
    if (!Library::Available() && error) *error = 1;
    return Library::Or(&SampleRateCalls::src_new, nullptr, converter_type, channels, error);
}
int src_process(SRC_STATE* state, SRC_DATA* data) {
    return Library::Or(&SampleRateCalls::src_process, 1, state, data);
}

}  // extern "C"
