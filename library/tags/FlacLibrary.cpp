// libFLAC, loaded when the program first reads a FLAC file's tags or decodes one rather than at every
// start: the first window needs none of it.
//
// The program is not linked with the library. These are the entry points the program calls, under
// the library's own names and with its own declarations; each forwards to the library, which the
// first call loads. When it cannot be loaded, a call that makes a handle or reads a stream fails as
// the library would fail it (no handle, an error code), and the calls on a handle are never made.

#include <FLAC/stream_decoder.h>

#include "core/util/LibraryLoad.h"
#include "platform/SystemLibrary.h"

namespace {

// The entry points the program calls.
#define FLAC_ENTRY_POINTS(X)                              \
    X(FLAC__stream_decoder_delete)                        \
    X(FLAC__stream_decoder_finish)                        \
    X(FLAC__stream_decoder_flush)                         \
    X(FLAC__stream_decoder_get_channels)                  \
    X(FLAC__stream_decoder_get_decode_position)           \
    X(FLAC__stream_decoder_get_state)                     \
    X(FLAC__stream_decoder_init_ogg_stream)               \
    X(FLAC__stream_decoder_init_stream)                   \
    X(FLAC__stream_decoder_new)                           \
    X(FLAC__stream_decoder_process_single)                \
    X(FLAC__stream_decoder_process_until_end_of_metadata) \
    X(FLAC__stream_decoder_seek_absolute)                 \
    X(FLAC__stream_decoder_set_md5_checking)              \
    X(FLAC__stream_decoder_set_metadata_respond)

struct FlacCalls {
#define KELVARO_ENTRY(name) decltype(&::name) name;
    FLAC_ENTRY_POINTS(KELVARO_ENTRY)
#undef KELVARO_ENTRY
};

// Every entry point or none, each by the symbol its header names (a header may rename one).
bool LoadFlacCalls(FlacCalls& t) {
    void* handle = OpenLibraryOrSay("libFLAC.so.12");
    if (!handle) return false;
#define KELVARO_SYMBOL(name) #name
#define KELVARO_RESOLVE(name) &&platform::ResolveSystemSymbol(handle, KELVARO_SYMBOL(name), t.name)
    const bool all = true FLAC_ENTRY_POINTS(KELVARO_RESOLVE);
#undef KELVARO_RESOLVE
#undef KELVARO_SYMBOL
    return all || SayLibraryLacks("libFLAC.so.12");
}

// The forwarders' calls into the library, which the first of them loads.
using Library = platform::SystemCalls<FlacCalls, LoadFlacCalls>;

}  // namespace

extern "C" {

void FLAC__stream_decoder_delete(FLAC__StreamDecoder* decoder) {
    Library::IfLoaded(&FlacCalls::FLAC__stream_decoder_delete, decoder);
}
FLAC__bool FLAC__stream_decoder_finish(FLAC__StreamDecoder* decoder) {
    return Library::Or(&FlacCalls::FLAC__stream_decoder_finish, false, decoder);
}
FLAC__bool FLAC__stream_decoder_flush(FLAC__StreamDecoder* decoder) {
    return Library::Or(&FlacCalls::FLAC__stream_decoder_flush, false, decoder);
}
uint32_t FLAC__stream_decoder_get_channels(const FLAC__StreamDecoder* decoder) {
    return Library::Or(&FlacCalls::FLAC__stream_decoder_get_channels, 0, decoder);
}
FLAC__bool FLAC__stream_decoder_get_decode_position(const FLAC__StreamDecoder* decoder, FLAC__uint64* position) {
    return Library::Or(&FlacCalls::FLAC__stream_decoder_get_decode_position, false, decoder, position);
}
FLAC__StreamDecoderState FLAC__stream_decoder_get_state(const FLAC__StreamDecoder* decoder) {
    return Library::Or(&FlacCalls::FLAC__stream_decoder_get_state, FLAC__STREAM_DECODER_UNINITIALIZED,
                       decoder);
}
FLAC__StreamDecoderInitStatus FLAC__stream_decoder_init_ogg_stream(
    FLAC__StreamDecoder* decoder, FLAC__StreamDecoderReadCallback read, FLAC__StreamDecoderSeekCallback seek,
    FLAC__StreamDecoderTellCallback tell, FLAC__StreamDecoderLengthCallback length,
    FLAC__StreamDecoderEofCallback eof, FLAC__StreamDecoderWriteCallback write,
    FLAC__StreamDecoderMetadataCallback metadata, FLAC__StreamDecoderErrorCallback error, void* data) {
    return Library::Or(&FlacCalls::FLAC__stream_decoder_init_ogg_stream,
                       FLAC__STREAM_DECODER_INIT_STATUS_MEMORY_ALLOCATION_ERROR, decoder, read, seek, tell,
                       length, eof, write, metadata, error, data);
}
FLAC__StreamDecoderInitStatus FLAC__stream_decoder_init_stream(
    FLAC__StreamDecoder* decoder, FLAC__StreamDecoderReadCallback read, FLAC__StreamDecoderSeekCallback seek,
    FLAC__StreamDecoderTellCallback tell, FLAC__StreamDecoderLengthCallback length,
    FLAC__StreamDecoderEofCallback eof, FLAC__StreamDecoderWriteCallback write,
    FLAC__StreamDecoderMetadataCallback metadata, FLAC__StreamDecoderErrorCallback error, void* data) {
    return Library::Or(&FlacCalls::FLAC__stream_decoder_init_stream,
                       FLAC__STREAM_DECODER_INIT_STATUS_MEMORY_ALLOCATION_ERROR, decoder, read, seek, tell,
                       length, eof, write, metadata, error, data);
}
FLAC__StreamDecoder* FLAC__stream_decoder_new(void) {
    return Library::Or(&FlacCalls::FLAC__stream_decoder_new, nullptr);
}
FLAC__bool FLAC__stream_decoder_process_single(FLAC__StreamDecoder* decoder) {
    return Library::Or(&FlacCalls::FLAC__stream_decoder_process_single, false, decoder);
}
FLAC__bool FLAC__stream_decoder_process_until_end_of_metadata(FLAC__StreamDecoder* decoder) {
    return Library::Or(&FlacCalls::FLAC__stream_decoder_process_until_end_of_metadata, false, decoder);
}
FLAC__bool FLAC__stream_decoder_seek_absolute(FLAC__StreamDecoder* decoder, FLAC__uint64 sample) {
    return Library::Or(&FlacCalls::FLAC__stream_decoder_seek_absolute, false, decoder, sample);
}
FLAC__bool FLAC__stream_decoder_set_md5_checking(FLAC__StreamDecoder* decoder, FLAC__bool value) {
    return Library::Or(&FlacCalls::FLAC__stream_decoder_set_md5_checking, false, decoder, value);
}
FLAC__bool FLAC__stream_decoder_set_metadata_respond(FLAC__StreamDecoder* decoder, FLAC__MetadataType type) {
    return Library::Or(&FlacCalls::FLAC__stream_decoder_set_metadata_respond, false, decoder, type);
}

}  // extern "C"
