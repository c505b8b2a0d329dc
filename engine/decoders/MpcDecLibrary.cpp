// libmpcdec, loaded when the program first decodes a Musepack file rather than at every start: the
// first window needs none of it.
//
// The program is not linked with the library. These are the entry points the program calls, under
// the library's own names and with its own declarations; each forwards to the library, which the
// first call loads. When it cannot be loaded, a call that makes a handle or reads a stream fails as
// the library would fail it (no handle, an error code), and the calls on a handle are never made.

#include <mpc/mpcdec.h>
#include <string>

#include "core/util/Log.h"
#include "platform/SystemLibrary.h"

namespace {

// Each entry point's symbol as the header names it (a header may rename one for large files).
#define KELVARO_SYMBOL_TEXT(name) #name
#define KELVARO_SYMBOL(name) KELVARO_SYMBOL_TEXT(name)

struct MpcDecCalls {
    decltype(&::mpc_demux_decode) mpc_demux_decode;
    decltype(&::mpc_demux_exit) mpc_demux_exit;
    decltype(&::mpc_demux_get_info) mpc_demux_get_info;
    decltype(&::mpc_demux_init) mpc_demux_init;
    decltype(&::mpc_demux_seek_sample) mpc_demux_seek_sample;
    decltype(&::mpc_streaminfo_get_length_samples) mpc_streaminfo_get_length_samples;
};

// Every entry point or none.
bool LoadMpcDecCalls(MpcDecCalls& t) {
    std::string why;
    void* handle = platform::OpenSystemLibrary("libmpcdec.so.6", &why);
    if (!handle) {
        LogLine("libmpcdec could not be loaded: %s", why.c_str());
        return false;
    }
    using platform::ResolveSystemSymbol;
    const bool all = ResolveSystemSymbol(handle, KELVARO_SYMBOL(mpc_demux_decode), t.mpc_demux_decode) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(mpc_demux_exit), t.mpc_demux_exit) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(mpc_demux_get_info), t.mpc_demux_get_info) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(mpc_demux_init), t.mpc_demux_init) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(mpc_demux_seek_sample), t.mpc_demux_seek_sample) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(mpc_streaminfo_get_length_samples), t.mpc_streaminfo_get_length_samples);
    if (!all) LogLine("libmpcdec lacks an entry point the program calls");
    return all;
}

// The library's calls, loaded by the first caller (the others wait for it); null when it cannot
// be loaded. Any thread.
const MpcDecCalls* Loaded() { return platform::LoadSystemCallsOnce<MpcDecCalls, LoadMpcDecCalls>(); }

}  // namespace

extern "C" {

mpc_status mpc_demux_decode(mpc_demux* d, mpc_frame_info* i) {
    const MpcDecCalls* calls = Loaded();
    return calls ? calls->mpc_demux_decode(d, i) : MPC_STATUS_FAIL;
}
void mpc_demux_exit(mpc_demux* d) {
    if (const MpcDecCalls* calls = Loaded()) calls->mpc_demux_exit(d);
}
void mpc_demux_get_info(mpc_demux* d, mpc_streaminfo* i) {
    if (const MpcDecCalls* calls = Loaded()) calls->mpc_demux_get_info(d, i);
}
mpc_demux* mpc_demux_init(mpc_reader* p_reader) {
    const MpcDecCalls* calls = Loaded();
    return calls ? calls->mpc_demux_init(p_reader) : nullptr;
}
mpc_status mpc_demux_seek_sample(mpc_demux* d, mpc_uint64_t destsample) {
    const MpcDecCalls* calls = Loaded();
    return calls ? calls->mpc_demux_seek_sample(d, destsample) : MPC_STATUS_FAIL;
}
mpc_int64_t mpc_streaminfo_get_length_samples(mpc_streaminfo* si) {
    const MpcDecCalls* calls = Loaded();
    return calls ? calls->mpc_streaminfo_get_length_samples(si) : 0;
}

}  // extern "C"
