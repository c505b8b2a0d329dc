// libvorbisfile, loaded when the program first reads an Ogg Vorbis file's comments or decodes one
// rather than at every start: it and libvorbis and libogg are shared objects that the first window
// needs none of.
//
// The program is not linked with the library. These are the entry points the program calls, under
// the library's own names and with its own declarations; each forwards to the library, which the
// first call loads. When it cannot be loaded, a call that makes a handle or reads a stream fails as
// the library would fail it (no handle, an error code), and the calls on a handle are never made.

#include <vorbis/vorbisfile.h>
#include <string>

#include "core/util/Log.h"
#include "platform/SystemLibrary.h"

namespace {

// Each entry point's symbol as the header names it (a header may rename one for large files).
#define KELVARO_SYMBOL_TEXT(name) #name
#define KELVARO_SYMBOL(name) KELVARO_SYMBOL_TEXT(name)

struct VorbisFileCalls {
    decltype(&::ov_clear) ov_clear;
    decltype(&::ov_comment) ov_comment;
    decltype(&::ov_info) ov_info;
    decltype(&::ov_open_callbacks) ov_open_callbacks;
    decltype(&::ov_pcm_seek) ov_pcm_seek;
    decltype(&::ov_pcm_total) ov_pcm_total;
    decltype(&::ov_read) ov_read;
};

// Every entry point or none.
bool LoadVorbisFileCalls(VorbisFileCalls& t) {
    std::string why;
    void* handle = platform::OpenSystemLibrary("libvorbisfile.so.3", &why);
    if (!handle) {
        LogLine("libvorbisfile could not be loaded: %s", why.c_str());
        return false;
    }
    using platform::ResolveSystemSymbol;
    const bool all = ResolveSystemSymbol(handle, KELVARO_SYMBOL(ov_clear), t.ov_clear) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(ov_comment), t.ov_comment) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(ov_info), t.ov_info) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(ov_open_callbacks), t.ov_open_callbacks) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(ov_pcm_seek), t.ov_pcm_seek) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(ov_pcm_total), t.ov_pcm_total) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(ov_read), t.ov_read);
    if (!all) LogLine("libvorbisfile lacks an entry point the program calls");
    return all;
}

// The library's calls, loaded by the first caller (the others wait for it); null when it cannot
// be loaded. Any thread.
const VorbisFileCalls* Loaded() { return platform::LoadSystemCallsOnce<VorbisFileCalls, LoadVorbisFileCalls>(); }

}  // namespace

extern "C" {

int ov_clear(OggVorbis_File* vf) {
    const VorbisFileCalls* calls = Loaded();
    return calls ? calls->ov_clear(vf) : 0;
}
vorbis_comment* ov_comment(OggVorbis_File* vf, int link) {
    const VorbisFileCalls* calls = Loaded();
    return calls ? calls->ov_comment(vf, link) : nullptr;
}
vorbis_info* ov_info(OggVorbis_File* vf, int link) {
    const VorbisFileCalls* calls = Loaded();
    return calls ? calls->ov_info(vf, link) : nullptr;
}
int ov_open_callbacks(void* datasource, OggVorbis_File* vf, const char* initial, long ibytes, ov_callbacks callbacks) {
    const VorbisFileCalls* calls = Loaded();
    return calls ? calls->ov_open_callbacks(datasource, vf, initial, ibytes, callbacks) : OV_EFAULT;
}
int ov_pcm_seek(OggVorbis_File* vf, ogg_int64_t pos) {
    const VorbisFileCalls* calls = Loaded();
    return calls ? calls->ov_pcm_seek(vf, pos) : OV_EINVAL;
}
ogg_int64_t ov_pcm_total(OggVorbis_File* vf, int i) {
    const VorbisFileCalls* calls = Loaded();
    return calls ? calls->ov_pcm_total(vf, i) : OV_EINVAL;
}
long ov_read(OggVorbis_File* vf, char* buffer, int length, int bigendianp, int word, int sgned, int* bitstream) {
    const VorbisFileCalls* calls = Loaded();
    return calls ? calls->ov_read(vf, buffer, length, bigendianp, word, sgned, bitstream) : OV_EINVAL;
}

}  // extern "C"
