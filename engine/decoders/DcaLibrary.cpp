// libdca, loaded when the program first decodes a DTS stream rather than at every start: the first
// window needs none of it.
//
// The program is not linked with the library. These are the entry points the program calls, under
// the library's own names and with its own declarations; each forwards to the library, which the
// first call loads. When it cannot be loaded, a call that makes a handle or reads a stream fails as
// the library would fail it (no handle, an error code), and the calls on a handle are never made.

#include <cstdint>
// The header declares its entry points without C linkage.
extern "C" {
#include <dca.h>
}

#include "core/util/LibraryLoad.h"
#include "platform/SystemLibrary.h"

namespace {

// The entry points the program calls.
#define DCA_ENTRY_POINTS(X) \
    X(dca_block)            \
    X(dca_blocks_num)       \
    X(dca_dynrng)           \
    X(dca_frame)            \
    X(dca_free)             \
    X(dca_init)             \
    X(dca_samples)          \
    X(dca_syncinfo)

struct DcaCalls {
#define KELVARO_ENTRY(name) decltype(&::name) name;
    DCA_ENTRY_POINTS(KELVARO_ENTRY)
#undef KELVARO_ENTRY
};

// Every entry point or none, each by the symbol its header names (a header may rename one).
bool LoadDcaCalls(DcaCalls& t) {
    void* handle = OpenLibraryOrSay("libdca.so.0");
    if (!handle) return false;
#define KELVARO_SYMBOL(name) #name
#define KELVARO_RESOLVE(name) &&platform::ResolveSystemSymbol(handle, KELVARO_SYMBOL(name), t.name)
    const bool all = true DCA_ENTRY_POINTS(KELVARO_RESOLVE);
#undef KELVARO_RESOLVE
#undef KELVARO_SYMBOL
    return all || SayLibraryLacks("libdca.so.0");
}

// The forwarders' calls into the library, which the first of them loads.
using Library = platform::SystemCalls<DcaCalls, LoadDcaCalls>;

}  // namespace

extern "C" {

int dca_block(dca_state_t* state) { return Library::Or(&DcaCalls::dca_block, -1, state); }
int dca_blocks_num(dca_state_t* state) { return Library::Or(&DcaCalls::dca_blocks_num, 0, state); }
void dca_dynrng(dca_state_t* state, level_t (*call)(level_t, void*), void* data) {
    Library::IfLoaded(&DcaCalls::dca_dynrng, state, call, data);
}
int dca_frame(dca_state_t* state, uint8_t* buf, int* flags, level_t* level, sample_t bias) {
    return Library::Or(&DcaCalls::dca_frame, -1, state, buf, flags, level, bias);
}
void dca_free(dca_state_t* state) { Library::IfLoaded(&DcaCalls::dca_free, state); }
dca_state_t* dca_init(uint32_t mm_accel) { return Library::Or(&DcaCalls::dca_init, nullptr, mm_accel); }
sample_t* dca_samples(dca_state_t* state) { return Library::Or(&DcaCalls::dca_samples, nullptr, state); }
int dca_syncinfo(dca_state_t* state, uint8_t* buf, int* flags, int* sample_rate, int* bit_rate,
                 int* frame_length) {
    return Library::Or(&DcaCalls::dca_syncinfo, 0, state, buf, flags, sample_rate, bit_rate, frame_length);
}

}  // extern "C"
