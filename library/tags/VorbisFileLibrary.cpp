// libvorbisfile, loaded when the program first reads an Ogg Vorbis file's comments or decodes one
// rather than at every start: it and libvorbis and libogg are shared objects that the first window
// needs none of.
//
// The program is not linked with the library. These are the entry points the program calls, under
// the library's own names and with its own declarations; each forwards to the library, which the
// first call loads. When it cannot be loaded, a call that makes a handle or reads a stream fails as
// the library would fail it (no handle, an error code), and the calls on a handle are never made.

#include <vorbis/vorbisfile.h>

#include "core/util/LibraryLoad.h"
#include "platform/SystemLibrary.h"

namespace {

// The entry points the program calls.
#define VORBIS_FILE_ENTRY_POINTS(X) \
    X(ov_clear)                     \
    X(ov_comment)                   \
    X(ov_info)                      \
    X(ov_open_callbacks)            \
    X(ov_pcm_seek)                  \
    X(ov_pcm_total)                 \
    X(ov_read)

struct VorbisFileCalls {
#define KELVARO_ENTRY(name) decltype(&::name) name;
    VORBIS_FILE_ENTRY_POINTS(KELVARO_ENTRY)
#undef KELVARO_ENTRY
};

// Every entry point or none, each by the symbol its header names (a header may rename one).
bool LoadVorbisFileCalls(VorbisFileCalls& t) {
    void* handle = OpenLibraryOrSay("libvorbisfile.so.3");
    if (!handle) return false;
#define KELVARO_SYMBOL(name) #name
#define KELVARO_RESOLVE(name) &&platform::ResolveSystemSymbol(handle, KELVARO_SYMBOL(name), t.name)
    const bool all = true VORBIS_FILE_ENTRY_POINTS(KELVARO_RESOLVE);
#undef KELVARO_RESOLVE
#undef KELVARO_SYMBOL
    return all || SayLibraryLacks("libvorbisfile.so.3");
}

// The forwarders' calls into the library, which the first of them loads.
using Library = platform::SystemCalls<VorbisFileCalls, LoadVorbisFileCalls>;

}  // namespace

extern "C" {

int ov_clear(OggVorbis_File* vf) { return Library::Or(&VorbisFileCalls::ov_clear, 0, vf); }
vorbis_comment* ov_comment(OggVorbis_File* vf, int link) {
    return Library::Or(&VorbisFileCalls::ov_comment, nullptr, vf, link);
}
vorbis_info* ov_info(OggVorbis_File* vf, int link) {
    return Library::Or(&VorbisFileCalls::ov_info, nullptr, vf, link);
}
int ov_open_callbacks(void* datasource, OggVorbis_File* vf, const char* initial, long ibytes,
                      ov_callbacks callbacks) {
    return Library::Or(&VorbisFileCalls::ov_open_callbacks, OV_EFAULT, datasource, vf, initial, ibytes,
                       callbacks);
}
int ov_pcm_seek(OggVorbis_File* vf, ogg_int64_t pos) {
    return Library::Or(&VorbisFileCalls::ov_pcm_seek, OV_EINVAL, vf, pos);
}
ogg_int64_t ov_pcm_total(OggVorbis_File* vf, int i) {
    return Library::Or(&VorbisFileCalls::ov_pcm_total, OV_EINVAL, vf, i);
}
long ov_read(OggVorbis_File* vf, char* buffer, int length, int bigendianp, int word, int sgned,
             int* bitstream) {
    return Library::Or(&VorbisFileCalls::ov_read, OV_EINVAL, vf, buffer, length, bigendianp, word, sgned,
                       bitstream);
}

}  // extern "C"
