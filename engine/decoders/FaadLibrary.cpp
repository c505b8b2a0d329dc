// libfaad, loaded when the program first decodes an AAC stream rather than at every start: the first
// window needs none of it.
//
// The program is not linked with the library. These are the entry points the program calls, under
// the library's own names and with its own declarations; each forwards to the library, which the
// first call loads. When it cannot be loaded, a call that makes a handle or reads a stream fails as
// the library would fail it (no handle, an error code), and the calls on a handle are never made.

#include <neaacdec.h>
#include <string>

#include "core/util/Log.h"
#include "platform/SystemLibrary.h"

namespace {

// Each entry point's symbol as the header names it (a header may rename one for large files).
#define KELVARO_SYMBOL_TEXT(name) #name
#define KELVARO_SYMBOL(name) KELVARO_SYMBOL_TEXT(name)

struct FaadCalls {
    decltype(&::NeAACDecAudioSpecificConfig) NeAACDecAudioSpecificConfig;
    decltype(&::NeAACDecClose) NeAACDecClose;
    decltype(&::NeAACDecDecode) NeAACDecDecode;
    decltype(&::NeAACDecGetCurrentConfiguration) NeAACDecGetCurrentConfiguration;
    decltype(&::NeAACDecInit) NeAACDecInit;
    decltype(&::NeAACDecInit2) NeAACDecInit2;
    decltype(&::NeAACDecOpen) NeAACDecOpen;
    decltype(&::NeAACDecPostSeekReset) NeAACDecPostSeekReset;
    decltype(&::NeAACDecSetConfiguration) NeAACDecSetConfiguration;
};

// Every entry point or none.
bool LoadFaadCalls(FaadCalls& t) {
    std::string why;
    void* handle = platform::OpenSystemLibrary("libfaad.so.2", &why);
    if (!handle) {
        LogLine("libfaad could not be loaded: %s", why.c_str());
        return false;
    }
    using platform::ResolveSystemSymbol;
    const bool all = ResolveSystemSymbol(handle, KELVARO_SYMBOL(NeAACDecAudioSpecificConfig), t.NeAACDecAudioSpecificConfig) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(NeAACDecClose), t.NeAACDecClose) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(NeAACDecDecode), t.NeAACDecDecode) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(NeAACDecGetCurrentConfiguration), t.NeAACDecGetCurrentConfiguration) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(NeAACDecInit), t.NeAACDecInit) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(NeAACDecInit2), t.NeAACDecInit2) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(NeAACDecOpen), t.NeAACDecOpen) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(NeAACDecPostSeekReset), t.NeAACDecPostSeekReset) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(NeAACDecSetConfiguration), t.NeAACDecSetConfiguration);
    if (!all) LogLine("libfaad lacks an entry point the program calls");
    return all;
}

// The library's calls, loaded by the first caller (the others wait for it); null when it cannot
// be loaded. Any thread.
const FaadCalls* Loaded() { return platform::LoadSystemCallsOnce<FaadCalls, LoadFaadCalls>(); }

}  // namespace

extern "C" {

char NeAACDecAudioSpecificConfig(unsigned char* pBuffer, unsigned long buffer_size, mp4AudioSpecificConfig* mp4ASC) {
    const FaadCalls* calls = Loaded();
    return calls ? calls->NeAACDecAudioSpecificConfig(pBuffer, buffer_size, mp4ASC) : -1;
}
void NeAACDecClose(NeAACDecHandle hDecoder) {
    if (const FaadCalls* calls = Loaded()) calls->NeAACDecClose(hDecoder);
}
void* NeAACDecDecode(NeAACDecHandle hDecoder, NeAACDecFrameInfo* hInfo, unsigned char* buffer, unsigned long buffer_size) {
    const FaadCalls* calls = Loaded();
    return calls ? calls->NeAACDecDecode(hDecoder, hInfo, buffer, buffer_size) : nullptr;
}
NeAACDecConfigurationPtr NeAACDecGetCurrentConfiguration(NeAACDecHandle hDecoder) {
    const FaadCalls* calls = Loaded();
    return calls ? calls->NeAACDecGetCurrentConfiguration(hDecoder) : nullptr;
}
long NeAACDecInit(NeAACDecHandle hDecoder, unsigned char* buffer, unsigned long buffer_size, unsigned long* samplerate,
    unsigned char* channels) {
    const FaadCalls* calls = Loaded();
    return calls ? calls->NeAACDecInit(hDecoder, buffer, buffer_size, samplerate, channels) : -1;
}
char NeAACDecInit2(NeAACDecHandle hDecoder, unsigned char* pBuffer, unsigned long SizeOfDecoderSpecificInfo,
    unsigned long* samplerate, unsigned char* channels) {
    const FaadCalls* calls = Loaded();
    return calls ? calls->NeAACDecInit2(hDecoder, pBuffer, SizeOfDecoderSpecificInfo, samplerate, channels) : -1;
}
NeAACDecHandle NeAACDecOpen(void) {
    const FaadCalls* calls = Loaded();
    return calls ? calls->NeAACDecOpen() : nullptr;
}
void NeAACDecPostSeekReset(NeAACDecHandle hDecoder, long frame) {
    if (const FaadCalls* calls = Loaded()) calls->NeAACDecPostSeekReset(hDecoder, frame);
}
unsigned char NeAACDecSetConfiguration(NeAACDecHandle hDecoder, NeAACDecConfigurationPtr config) {
    const FaadCalls* calls = Loaded();
    return calls ? calls->NeAACDecSetConfiguration(hDecoder, config) : 0;
}

}  // extern "C"
