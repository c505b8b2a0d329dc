// libFLAC, loaded when the program first reads a FLAC file's tags or decodes one rather than at every
// start: the first window needs none of it.
//
// The program is not linked with the library. These are the entry points the program calls, under
// the library's own names and with its own declarations; each forwards to the library, which the
// first call loads. When it cannot be loaded, a call that makes a handle or reads a stream fails as
// the library would fail it (no handle, an error code), and the calls on a handle are never made.

#include <FLAC/stream_decoder.h>
#include <string>

#include "core/util/Log.h"
#include "platform/SystemLibrary.h"

namespace {

// Each entry point's symbol as the header names it (a header may rename one for large files).
#define KELVARO_SYMBOL_TEXT(name) #name
#define KELVARO_SYMBOL(name) KELVARO_SYMBOL_TEXT(name)

struct FlacCalls {
    decltype(&::FLAC__stream_decoder_delete) FLAC__stream_decoder_delete;
    decltype(&::FLAC__stream_decoder_finish) FLAC__stream_decoder_finish;
    decltype(&::FLAC__stream_decoder_flush) FLAC__stream_decoder_flush;
    decltype(&::FLAC__stream_decoder_get_channels) FLAC__stream_decoder_get_channels;
    decltype(&::FLAC__stream_decoder_get_state) FLAC__stream_decoder_get_state;
    decltype(&::FLAC__stream_decoder_init_ogg_stream) FLAC__stream_decoder_init_ogg_stream;
    decltype(&::FLAC__stream_decoder_init_stream) FLAC__stream_decoder_init_stream;
    decltype(&::FLAC__stream_decoder_new) FLAC__stream_decoder_new;
    decltype(&::FLAC__stream_decoder_process_single) FLAC__stream_decoder_process_single;
    decltype(&::FLAC__stream_decoder_process_until_end_of_metadata) FLAC__stream_decoder_process_until_end_of_metadata;
    decltype(&::FLAC__stream_decoder_seek_absolute) FLAC__stream_decoder_seek_absolute;
    decltype(&::FLAC__stream_decoder_set_md5_checking) FLAC__stream_decoder_set_md5_checking;
    decltype(&::FLAC__stream_decoder_set_metadata_respond) FLAC__stream_decoder_set_metadata_respond;
};

// Every entry point or none.
bool LoadFlacCalls(FlacCalls& t) {
    std::string why;
    void* handle = platform::OpenSystemLibrary("libFLAC.so.12", &why);
    if (!handle) {
        LogLine("libFLAC could not be loaded: %s", why.c_str());
        return false;
    }
    using platform::ResolveSystemSymbol;
    const bool all = ResolveSystemSymbol(handle, KELVARO_SYMBOL(FLAC__stream_decoder_delete), t.FLAC__stream_decoder_delete) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(FLAC__stream_decoder_finish), t.FLAC__stream_decoder_finish) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(FLAC__stream_decoder_flush), t.FLAC__stream_decoder_flush) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(FLAC__stream_decoder_get_channels), t.FLAC__stream_decoder_get_channels) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(FLAC__stream_decoder_get_state), t.FLAC__stream_decoder_get_state) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(FLAC__stream_decoder_init_ogg_stream), t.FLAC__stream_decoder_init_ogg_stream) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(FLAC__stream_decoder_init_stream), t.FLAC__stream_decoder_init_stream) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(FLAC__stream_decoder_new), t.FLAC__stream_decoder_new) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(FLAC__stream_decoder_process_single), t.FLAC__stream_decoder_process_single) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(FLAC__stream_decoder_process_until_end_of_metadata), t.FLAC__stream_decoder_process_until_end_of_metadata) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(FLAC__stream_decoder_seek_absolute), t.FLAC__stream_decoder_seek_absolute) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(FLAC__stream_decoder_set_md5_checking), t.FLAC__stream_decoder_set_md5_checking) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(FLAC__stream_decoder_set_metadata_respond), t.FLAC__stream_decoder_set_metadata_respond);
    if (!all) LogLine("libFLAC lacks an entry point the program calls");
    return all;
}

// The library's calls, loaded by the first caller (the others wait for it); null when it cannot
// be loaded. Any thread.
const FlacCalls* Loaded() { return platform::LoadSystemCallsOnce<FlacCalls, LoadFlacCalls>(); }

}  // namespace

extern "C" {

void FLAC__stream_decoder_delete(FLAC__StreamDecoder* decoder) {
    if (const FlacCalls* calls = Loaded()) calls->FLAC__stream_decoder_delete(decoder);
}
FLAC__bool FLAC__stream_decoder_finish(FLAC__StreamDecoder* decoder) {
    const FlacCalls* calls = Loaded();
    return calls ? calls->FLAC__stream_decoder_finish(decoder) : false;
}
FLAC__bool FLAC__stream_decoder_flush(FLAC__StreamDecoder* decoder) {
    const FlacCalls* calls = Loaded();
    return calls ? calls->FLAC__stream_decoder_flush(decoder) : false;
}
uint32_t FLAC__stream_decoder_get_channels(const FLAC__StreamDecoder* decoder) {
    const FlacCalls* calls = Loaded();
    return calls ? calls->FLAC__stream_decoder_get_channels(decoder) : 0;
}
FLAC__StreamDecoderState FLAC__stream_decoder_get_state(const FLAC__StreamDecoder* decoder) {
    const FlacCalls* calls = Loaded();
    return calls ? calls->FLAC__stream_decoder_get_state(decoder) : FLAC__STREAM_DECODER_UNINITIALIZED;
}
FLAC__StreamDecoderInitStatus FLAC__stream_decoder_init_ogg_stream(FLAC__StreamDecoder* decoder, FLAC__StreamDecoderReadCallback read, FLAC__StreamDecoderSeekCallback seek,
    FLAC__StreamDecoderTellCallback tell, FLAC__StreamDecoderLengthCallback length, FLAC__StreamDecoderEofCallback eof,
    FLAC__StreamDecoderWriteCallback write, FLAC__StreamDecoderMetadataCallback metadata,
    FLAC__StreamDecoderErrorCallback error, void* data) {
    const FlacCalls* calls = Loaded();
    return calls ? calls->FLAC__stream_decoder_init_ogg_stream(decoder, read, seek, tell, length, eof, write, metadata, error, data) : FLAC__STREAM_DECODER_INIT_STATUS_MEMORY_ALLOCATION_ERROR;
}
FLAC__StreamDecoderInitStatus FLAC__stream_decoder_init_stream(FLAC__StreamDecoder* decoder, FLAC__StreamDecoderReadCallback read, FLAC__StreamDecoderSeekCallback seek,
    FLAC__StreamDecoderTellCallback tell, FLAC__StreamDecoderLengthCallback length, FLAC__StreamDecoderEofCallback eof,
    FLAC__StreamDecoderWriteCallback write, FLAC__StreamDecoderMetadataCallback metadata,
    FLAC__StreamDecoderErrorCallback error, void* data) {
    const FlacCalls* calls = Loaded();
    return calls ? calls->FLAC__stream_decoder_init_stream(decoder, read, seek, tell, length, eof, write, metadata, error, data) : FLAC__STREAM_DECODER_INIT_STATUS_MEMORY_ALLOCATION_ERROR;
}
FLAC__StreamDecoder* FLAC__stream_decoder_new(void) {
    const FlacCalls* calls = Loaded();
    return calls ? calls->FLAC__stream_decoder_new() : nullptr;
}
FLAC__bool FLAC__stream_decoder_process_single(FLAC__StreamDecoder* decoder) {
    const FlacCalls* calls = Loaded();
    return calls ? calls->FLAC__stream_decoder_process_single(decoder) : false;
}
FLAC__bool FLAC__stream_decoder_process_until_end_of_metadata(FLAC__StreamDecoder* decoder) {
    const FlacCalls* calls = Loaded();
    return calls ? calls->FLAC__stream_decoder_process_until_end_of_metadata(decoder) : false;
}
FLAC__bool FLAC__stream_decoder_seek_absolute(FLAC__StreamDecoder* decoder, FLAC__uint64 sample) {
    const FlacCalls* calls = Loaded();
    return calls ? calls->FLAC__stream_decoder_seek_absolute(decoder, sample) : false;
}
FLAC__bool FLAC__stream_decoder_set_md5_checking(FLAC__StreamDecoder* decoder, FLAC__bool value) {
    const FlacCalls* calls = Loaded();
    return calls ? calls->FLAC__stream_decoder_set_md5_checking(decoder, value) : false;
}
FLAC__bool FLAC__stream_decoder_set_metadata_respond(FLAC__StreamDecoder* decoder, FLAC__MetadataType type) {
    const FlacCalls* calls = Loaded();
    return calls ? calls->FLAC__stream_decoder_set_metadata_respond(decoder, type) : false;
}

}  // extern "C"
