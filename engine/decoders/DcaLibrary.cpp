// libdca, loaded when the program first decodes a DTS stream rather than at every start: the first
// window needs none of it.
//
// The program is not linked with the library. These are the entry points the program calls, under
// the library's own names and with its own declarations; each forwards to the library, which the
// first call loads. When it cannot be loaded, a call that makes a handle or reads a stream fails as
// the library would fail it (no handle, an error code), and the calls on a handle are never made.

#include <cstdint>
#include <string>
// The header declares its entry points without C linkage.
extern "C" {
#include <dca.h>
}

#include "core/util/Log.h"
#include "platform/SystemLibrary.h"

namespace {

// Each entry point's symbol as the header names it (a header may rename one for large files).
#define KELVARO_SYMBOL_TEXT(name) #name
#define KELVARO_SYMBOL(name) KELVARO_SYMBOL_TEXT(name)

struct DcaCalls {
    decltype(&::dca_block) dca_block;
    decltype(&::dca_blocks_num) dca_blocks_num;
    decltype(&::dca_dynrng) dca_dynrng;
    decltype(&::dca_frame) dca_frame;
    decltype(&::dca_free) dca_free;
    decltype(&::dca_init) dca_init;
    decltype(&::dca_samples) dca_samples;
    decltype(&::dca_syncinfo) dca_syncinfo;
};

// Every entry point or none.
bool LoadDcaCalls(DcaCalls& t) {
    std::string why;
    void* handle = platform::OpenSystemLibrary("libdca.so.0", &why);
    if (!handle) {
        LogLine("libdca could not be loaded: %s", why.c_str());
        return false;
    }
    using platform::ResolveSystemSymbol;
    const bool all = ResolveSystemSymbol(handle, KELVARO_SYMBOL(dca_block), t.dca_block) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(dca_blocks_num), t.dca_blocks_num) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(dca_dynrng), t.dca_dynrng) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(dca_frame), t.dca_frame) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(dca_free), t.dca_free) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(dca_init), t.dca_init) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(dca_samples), t.dca_samples) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(dca_syncinfo), t.dca_syncinfo);
    if (!all) LogLine("libdca lacks an entry point the program calls");
    return all;
}

// The library's calls, loaded by the first caller (the others wait for it); null when it cannot
// be loaded. Any thread.
const DcaCalls* Loaded() { return platform::LoadSystemCallsOnce<DcaCalls, LoadDcaCalls>(); }

}  // namespace

extern "C" {

int dca_block(dca_state_t* state) {
    const DcaCalls* calls = Loaded();
    return calls ? calls->dca_block(state) : -1;
}
int dca_blocks_num(dca_state_t* state) {
    const DcaCalls* calls = Loaded();
    return calls ? calls->dca_blocks_num(state) : 0;
}
void dca_dynrng(dca_state_t* state, level_t (*call)(level_t, void*), void* data) {
    if (const DcaCalls* calls = Loaded()) calls->dca_dynrng(state, call, data);
}
int dca_frame(dca_state_t* state, uint8_t* buf, int* flags, level_t* level, sample_t bias) {
    const DcaCalls* calls = Loaded();
    return calls ? calls->dca_frame(state, buf, flags, level, bias) : -1;
}
void dca_free(dca_state_t* state) {
    if (const DcaCalls* calls = Loaded()) calls->dca_free(state);
}
dca_state_t* dca_init(uint32_t mm_accel) {
    const DcaCalls* calls = Loaded();
    return calls ? calls->dca_init(mm_accel) : nullptr;
}
sample_t* dca_samples(dca_state_t* state) {
    const DcaCalls* calls = Loaded();
    return calls ? calls->dca_samples(state) : nullptr;
}
int dca_syncinfo(dca_state_t* state, uint8_t* buf, int* flags, int* sample_rate, int* bit_rate, int* frame_length) {
    const DcaCalls* calls = Loaded();
    return calls ? calls->dca_syncinfo(state, buf, flags, sample_rate, bit_rate, frame_length) : 0;
}

}  // extern "C"
