// libmpcdec, loaded when the program first decodes a Musepack file rather than at every start: the
// first window needs none of it.
//
// The program is not linked with the library. These are the entry points the program calls, under
// the library's own names and with its own declarations; each forwards to the library, which the
// first call loads. When it cannot be loaded, a call that makes a handle or reads a stream fails as
// the library would fail it (no handle, an error code), and the calls on a handle are never made.

#include <mpc/mpcdec.h>

#include "core/util/LibraryLoad.h"
#include "platform/SystemLibrary.h"

namespace {

// The entry points the program calls.
#define MPC_DEC_ENTRY_POINTS(X) \
    X(mpc_demux_decode)         \
    X(mpc_demux_exit)           \
    X(mpc_demux_get_info)       \
    X(mpc_demux_init)           \
    X(mpc_demux_seek_sample)    \
    X(mpc_streaminfo_get_length_samples)

struct MpcDecCalls {
#define KELVARO_ENTRY(name) decltype(&::name) name;
    MPC_DEC_ENTRY_POINTS(KELVARO_ENTRY)
#undef KELVARO_ENTRY
};

// Every entry point or none, each by the symbol its header names (a header may rename one).
bool LoadMpcDecCalls(MpcDecCalls& t) {
    void* handle = OpenLibraryOrSay("libmpcdec.so.6");
    if (!handle) return false;
#define KELVARO_SYMBOL(name) #name
#define KELVARO_RESOLVE(name) &&platform::ResolveSystemSymbol(handle, KELVARO_SYMBOL(name), t.name)
    const bool all = true MPC_DEC_ENTRY_POINTS(KELVARO_RESOLVE);
#undef KELVARO_RESOLVE
#undef KELVARO_SYMBOL
    return all || SayLibraryLacks("libmpcdec.so.6");
}

// The forwarders' calls into the library, which the first of them loads.
using Library = platform::SystemCalls<MpcDecCalls, LoadMpcDecCalls>;

}  // namespace

extern "C" {

mpc_status mpc_demux_decode(mpc_demux* d, mpc_frame_info* i) {
    return Library::Or(&MpcDecCalls::mpc_demux_decode, MPC_STATUS_FAIL, d, i);
}
void mpc_demux_exit(mpc_demux* d) { Library::IfLoaded(&MpcDecCalls::mpc_demux_exit, d); }
void mpc_demux_get_info(mpc_demux* d, mpc_streaminfo* i) {
    Library::IfLoaded(&MpcDecCalls::mpc_demux_get_info, d, i);
}
mpc_demux* mpc_demux_init(mpc_reader* p_reader) {
    return Library::Or(&MpcDecCalls::mpc_demux_init, nullptr, p_reader);
}
mpc_status mpc_demux_seek_sample(mpc_demux* d, mpc_uint64_t destsample) {
    return Library::Or(&MpcDecCalls::mpc_demux_seek_sample, MPC_STATUS_FAIL, d, destsample);
}
mpc_int64_t mpc_streaminfo_get_length_samples(mpc_streaminfo* si) {
    return Library::Or(&MpcDecCalls::mpc_streaminfo_get_length_samples, 0, si);
}

}  // extern "C"
