// libwavpack, loaded when the program first decodes a WavPack file rather than at every start: the
// first window needs none of it.
//
// The program is not linked with the library. These are the entry points the program calls, under
// the library's own names and with its own declarations; each forwards to the library, which the
// first call loads. When it cannot be loaded, a call that makes a handle or reads a stream fails as
// the library would fail it (no handle, an error code), and the calls on a handle are never made.

#include <wavpack/wavpack.h>
#include <cstring>
#include <string>

#include "core/util/Log.h"
#include "platform/SystemLibrary.h"

namespace {

// The open's failure without the library: its error text (the caller's buffer holds 80 bytes).
WavpackContext* NoLibrary(char* error) {
    if (error) std::strcpy(error, "libwavpack could not be loaded");
    return nullptr;
}

// Each entry point's symbol as the header names it (a header may rename one for large files).
#define KELVARO_SYMBOL_TEXT(name) #name
#define KELVARO_SYMBOL(name) KELVARO_SYMBOL_TEXT(name)

struct WavPackCalls {
    decltype(&::WavpackCloseFile) WavpackCloseFile;
    decltype(&::WavpackGetBytesPerSample) WavpackGetBytesPerSample;
    decltype(&::WavpackGetMode) WavpackGetMode;
    decltype(&::WavpackGetNumChannels) WavpackGetNumChannels;
    decltype(&::WavpackGetNumSamples64) WavpackGetNumSamples64;
    decltype(&::WavpackGetSampleRate) WavpackGetSampleRate;
    decltype(&::WavpackOpenFileInputEx64) WavpackOpenFileInputEx64;
    decltype(&::WavpackSeekSample64) WavpackSeekSample64;
    decltype(&::WavpackUnpackSamples) WavpackUnpackSamples;
};

// Every entry point or none.
bool LoadWavPackCalls(WavPackCalls& t) {
    std::string why;
    void* handle = platform::OpenSystemLibrary("libwavpack.so.1", &why);
    if (!handle) {
        LogLine("libwavpack could not be loaded: %s", why.c_str());
        return false;
    }
    using platform::ResolveSystemSymbol;
    const bool all = ResolveSystemSymbol(handle, KELVARO_SYMBOL(WavpackCloseFile), t.WavpackCloseFile) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(WavpackGetBytesPerSample), t.WavpackGetBytesPerSample) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(WavpackGetMode), t.WavpackGetMode) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(WavpackGetNumChannels), t.WavpackGetNumChannels) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(WavpackGetNumSamples64), t.WavpackGetNumSamples64) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(WavpackGetSampleRate), t.WavpackGetSampleRate) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(WavpackOpenFileInputEx64), t.WavpackOpenFileInputEx64) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(WavpackSeekSample64), t.WavpackSeekSample64) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(WavpackUnpackSamples), t.WavpackUnpackSamples);
    if (!all) LogLine("libwavpack lacks an entry point the program calls");
    return all;
}

// The library's calls, loaded by the first caller (the others wait for it); null when it cannot
// be loaded. Any thread.
const WavPackCalls* Loaded() { return platform::LoadSystemCallsOnce<WavPackCalls, LoadWavPackCalls>(); }

}  // namespace

extern "C" {

WavpackContext* WavpackCloseFile(WavpackContext* wpc) {
    const WavPackCalls* calls = Loaded();
    return calls ? calls->WavpackCloseFile(wpc) : nullptr;
}
int WavpackGetBytesPerSample(WavpackContext* wpc) {
    const WavPackCalls* calls = Loaded();
    return calls ? calls->WavpackGetBytesPerSample(wpc) : 0;
}
int WavpackGetMode(WavpackContext* wpc) {
    const WavPackCalls* calls = Loaded();
    return calls ? calls->WavpackGetMode(wpc) : 0;
}
int WavpackGetNumChannels(WavpackContext* wpc) {
    const WavPackCalls* calls = Loaded();
    return calls ? calls->WavpackGetNumChannels(wpc) : 0;
}
int64_t WavpackGetNumSamples64(WavpackContext* wpc) {
    const WavPackCalls* calls = Loaded();
    return calls ? calls->WavpackGetNumSamples64(wpc) : -1;
}
uint32_t WavpackGetSampleRate(WavpackContext* wpc) {
    const WavPackCalls* calls = Loaded();
    return calls ? calls->WavpackGetSampleRate(wpc) : 0;
}
WavpackContext* WavpackOpenFileInputEx64(WavpackStreamReader64* reader, void* wv_id, void* wvc_id, char* error, int flags,
    int norm_offset) {
    const WavPackCalls* calls = Loaded();
    return calls ? calls->WavpackOpenFileInputEx64(reader, wv_id, wvc_id, error, flags, norm_offset) : NoLibrary(error);
}
int WavpackSeekSample64(WavpackContext* wpc, int64_t sample) {
    const WavPackCalls* calls = Loaded();
    return calls ? calls->WavpackSeekSample64(wpc, sample) : 0;
}
uint32_t WavpackUnpackSamples(WavpackContext* wpc, int32_t* buffer, uint32_t samples) {
    const WavPackCalls* calls = Loaded();
    return calls ? calls->WavpackUnpackSamples(wpc, buffer, samples) : 0;
}

}  // extern "C"
