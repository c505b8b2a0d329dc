// libwavpack, loaded when the program first decodes a WavPack file rather than at every start: the
// first window needs none of it.
//
// The program is not linked with the library. These are the entry points the program calls, under
// the library's own names and with its own declarations; each forwards to the library, which the
// first call loads. When it cannot be loaded, a call that makes a handle or reads a stream fails as
// the library would fail it (no handle, an error code), and the calls on a handle are never made.

#include <wavpack/wavpack.h>

#include <cstring>

#include "core/util/LibraryLoad.h"
#include "platform/SystemLibrary.h"

namespace {

// The entry points the program calls.
#define WAV_PACK_ENTRY_POINTS(X) \
    X(WavpackCloseFile)          \
    X(WavpackGetBytesPerSample)  \
    X(WavpackGetMode)            \
    X(WavpackGetNumChannels)     \
    X(WavpackGetNumSamples64)    \
    X(WavpackGetSampleRate)      \
    X(WavpackOpenFileInputEx64)  \
    X(WavpackSeekSample64)       \
    X(WavpackUnpackSamples)

struct WavPackCalls {
#define KELVARO_ENTRY(name) decltype(&::name) name;
    WAV_PACK_ENTRY_POINTS(KELVARO_ENTRY)
#undef KELVARO_ENTRY
};

// Every entry point or none, each by the symbol its header names (a header may rename one).
bool LoadWavPackCalls(WavPackCalls& t) {
    void* handle = OpenLibraryOrSay("libwavpack.so.1");
    if (!handle) return false;
#define KELVARO_SYMBOL(name) #name
#define KELVARO_RESOLVE(name) &&platform::ResolveSystemSymbol(handle, KELVARO_SYMBOL(name), t.name)
    const bool all = true WAV_PACK_ENTRY_POINTS(KELVARO_RESOLVE);
#undef KELVARO_RESOLVE
#undef KELVARO_SYMBOL
    return all || SayLibraryLacks("libwavpack.so.1");
}

// The forwarders' calls into the library, which the first of them loads.
using Library = platform::SystemCalls<WavPackCalls, LoadWavPackCalls>;

}  // namespace

extern "C" {

WavpackContext* WavpackCloseFile(WavpackContext* wpc) {
    return Library::Or(&WavPackCalls::WavpackCloseFile, nullptr, wpc);
}
int WavpackGetBytesPerSample(WavpackContext* wpc) {
    return Library::Or(&WavPackCalls::WavpackGetBytesPerSample, 0, wpc);
}
int WavpackGetMode(WavpackContext* wpc) { return Library::Or(&WavPackCalls::WavpackGetMode, 0, wpc); }
int WavpackGetNumChannels(WavpackContext* wpc) {
    return Library::Or(&WavPackCalls::WavpackGetNumChannels, 0, wpc);
}
int64_t WavpackGetNumSamples64(WavpackContext* wpc) {
    return Library::Or(&WavPackCalls::WavpackGetNumSamples64, -1, wpc);
}
uint32_t WavpackGetSampleRate(WavpackContext* wpc) {
    return Library::Or(&WavPackCalls::WavpackGetSampleRate, 0, wpc);
}
WavpackContext* WavpackOpenFileInputEx64(WavpackStreamReader64* reader, void* wv_id, void* wvc_id,
                                         char* error, int flags, int norm_offset) {
    // Without the library the error is the caller's to read as after a failed call.
    if (!Library::Available() && error) std::strcpy(error, "libwavpack could not be loaded");
    return Library::Or(&WavPackCalls::WavpackOpenFileInputEx64, nullptr, reader, wv_id, wvc_id, error, flags,
                       norm_offset);
}
int WavpackSeekSample64(WavpackContext* wpc, int64_t sample) {
    return Library::Or(&WavPackCalls::WavpackSeekSample64, 0, wpc, sample);
}
uint32_t WavpackUnpackSamples(WavpackContext* wpc, int32_t* buffer, uint32_t samples) {
    return Library::Or(&WavPackCalls::WavpackUnpackSamples, 0, wpc, buffer, samples);
}

}  // extern "C"
