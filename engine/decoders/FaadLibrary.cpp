// libfaad, loaded when the program first decodes an AAC stream rather than at every start: the first
// window needs none of it.
//
// The program is not linked with the library. These are the entry points the program calls, under
// the library's own names and with its own declarations; each forwards to the library, which the
// first call loads. When it cannot be loaded, a call that makes a handle or reads a stream fails as
// the library would fail it (no handle, an error code), and the calls on a handle are never made.

#include <neaacdec.h>

#include "core/util/LibraryLoad.h"
#include "platform/SystemLibrary.h"

namespace {

// The entry points the program calls.
#define FAAD_ENTRY_POINTS(X)           \
    X(NeAACDecAudioSpecificConfig)     \
    X(NeAACDecClose)                   \
    X(NeAACDecDecode)                  \
    X(NeAACDecGetCurrentConfiguration) \
    X(NeAACDecInit)                    \
    X(NeAACDecInit2)                   \
    X(NeAACDecOpen)                    \
    X(NeAACDecPostSeekReset)           \
    X(NeAACDecSetConfiguration)

struct FaadCalls {
#define KELVARO_ENTRY(name) decltype(&::name) name;
    FAAD_ENTRY_POINTS(KELVARO_ENTRY)
#undef KELVARO_ENTRY
};

// Every entry point or none, each by the symbol its header names (a header may rename one).
bool LoadFaadCalls(FaadCalls& t) {
    void* handle = OpenLibraryOrSay("libfaad.so.2");
    if (!handle) return false;
#define KELVARO_SYMBOL(name) #name
#define KELVARO_RESOLVE(name) &&platform::ResolveSystemSymbol(handle, KELVARO_SYMBOL(name), t.name)
    const bool all = true FAAD_ENTRY_POINTS(KELVARO_RESOLVE);
#undef KELVARO_RESOLVE
#undef KELVARO_SYMBOL
    return all || SayLibraryLacks("libfaad.so.2");
}

// The forwarders' calls into the library, which the first of them loads.
using Library = platform::SystemCalls<FaadCalls, LoadFaadCalls>;

}  // namespace

extern "C" {

char NeAACDecAudioSpecificConfig(unsigned char* pBuffer, unsigned long buffer_size,
                                 mp4AudioSpecificConfig* mp4ASC) {
    return Library::Or(&FaadCalls::NeAACDecAudioSpecificConfig, -1, pBuffer, buffer_size, mp4ASC);
}
void NeAACDecClose(NeAACDecHandle hDecoder) { Library::IfLoaded(&FaadCalls::NeAACDecClose, hDecoder); }
void* NeAACDecDecode(NeAACDecHandle hDecoder, NeAACDecFrameInfo* hInfo, unsigned char* buffer,
                     unsigned long buffer_size) {
    return Library::Or(&FaadCalls::NeAACDecDecode, nullptr, hDecoder, hInfo, buffer, buffer_size);
}
NeAACDecConfigurationPtr NeAACDecGetCurrentConfiguration(NeAACDecHandle hDecoder) {
    return Library::Or(&FaadCalls::NeAACDecGetCurrentConfiguration, nullptr, hDecoder);
}
long NeAACDecInit(NeAACDecHandle hDecoder, unsigned char* buffer, unsigned long buffer_size,
                  unsigned long* samplerate, unsigned char* channels) {
    return Library::Or(&FaadCalls::NeAACDecInit, -1, hDecoder, buffer, buffer_size, samplerate, channels);
}
char NeAACDecInit2(NeAACDecHandle hDecoder, unsigned char* pBuffer, unsigned long SizeOfDecoderSpecificInfo,
                   unsigned long* samplerate, unsigned char* channels) {
    return Library::Or(&FaadCalls::NeAACDecInit2, -1, hDecoder, pBuffer, SizeOfDecoderSpecificInfo,
                       samplerate, channels);
}
NeAACDecHandle NeAACDecOpen(void) { return Library::Or(&FaadCalls::NeAACDecOpen, nullptr); }
void NeAACDecPostSeekReset(NeAACDecHandle hDecoder, long frame) {
    Library::IfLoaded(&FaadCalls::NeAACDecPostSeekReset, hDecoder, frame);
}
unsigned char NeAACDecSetConfiguration(NeAACDecHandle hDecoder, NeAACDecConfigurationPtr config) {
    return Library::Or(&FaadCalls::NeAACDecSetConfiguration, 0, hDecoder, config);
}

}  // extern "C"
