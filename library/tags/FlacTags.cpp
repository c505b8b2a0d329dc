/*
 * Fills a track record from FLAC metadata by running libFLAC's decoder over an InputStream.
 * ReadFlacTags finds where the FLAC data starts, configures a decoder and hands it a
 * DecoderContext, the one piece of state the callbacks share. The input callbacks translate
 * between stream positions and libFLAC's offsets, while MetadataCallback takes the duration from
 * STREAMINFO and passes each Vorbis comment to ApplyFlacComment. The results arrive through these
 * callbacks while the metadata is being processed, not as return values.
 */
#include "library/tags/FlacTags.h"

#include <FLAC/stream_decoder.h>

#include <cstdint>
#include <memory>

#include "core/io/InputStream.h"
#include "core/io/LibraryRead.h"
#include "library/tags/FieldName.h"
#include "library/tags/FlacStart.h"
#include "library/tags/TagExtrasSink.h"
#include "library/tags/TagFill.h"
#include "library/tags/TrackInfo.h"

namespace {

// libFLAC sees the stream from the FLAC start on: it passes a single ID3v2 tag that "fLaC"
// follows directly, but not two tags, nor a tag with zero padding behind it.
struct DecoderContext {
    InputStream* stream;
    std::int64_t start;  // where "fLaC" stands; libFLAC's offset 0
    TrackInfo* flac;
    TagExtrasSink* sink;
};

FLAC__StreamDecoderReadStatus ReadCallback(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                           void* data) {
    auto* context = static_cast<DecoderContext*>(data);
    // A request for no bytes would yield a count of 0, which the test below would take for the end
    // of the stream.
    if (*bytes == 0) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    const std::int64_t got = ReadForLibrary(*context->stream, buffer, static_cast<std::int64_t>(*bytes));
    *bytes = static_cast<size_t>(got);
    // Zero bytes can mean a stopped read or the real end. A stop aborts the decoder, so that it is
    // not mistaken for a file that ends here.
    if (got == 0) return IsLibraryReadStopped(*context->stream) ? FLAC__STREAM_DECODER_READ_STATUS_ABORT
                                                                : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderSeekStatus SeekCallback(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* data) {
    auto* context = static_cast<DecoderContext*>(data);
    // Keeps the sum below from overflowing: with a start of 100, the largest offset accepted is
    // INT64_MAX - 100.
    if (offset > static_cast<FLAC__uint64>(INT64_MAX - context->start)) return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    return context->stream->Seek(context->start + static_cast<std::int64_t>(offset), InputStream::kSeekFromStart)
               ? FLAC__STREAM_DECODER_SEEK_STATUS_OK
               : FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
}

FLAC__StreamDecoderTellStatus TellCallback(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* data) {
    auto* context = static_cast<DecoderContext*>(data);
    // The reverse of SeekCallback: with a start of 4096, stream position 4200 is reported as 104.
    // A position in front of the start has no offset and is an error.
    const std::int64_t at = context->stream->GetPosition() - context->start;
    if (at < 0) return FLAC__STREAM_DECODER_TELL_STATUS_ERROR;
    *offset = static_cast<FLAC__uint64>(at);
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus LengthCallback(const FLAC__StreamDecoder*, FLAC__uint64* length, void* data) {
    auto* context = static_cast<DecoderContext*>(data);
    // Counts from the FLAC start, to agree with the offsets above. A negative difference becomes
    // 0, since the unsigned cast would turn it into a huge length.
    const std::int64_t bytes = context->stream->GetSize() - context->start;
    *length = static_cast<FLAC__uint64>(bytes > 0 ? bytes : 0);
    return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool EofCallback(const FLAC__StreamDecoder*, void* data) {
    InputStream* stream = static_cast<DecoderContext*>(data)->stream;
    return stream->GetPosition() >= stream->GetSize();
}

// libFLAC refuses to initialise without a write callback. Any samples that did arrive would be
// dropped, as only metadata is wanted.
FLAC__StreamDecoderWriteStatus WriteCallback(const FLAC__StreamDecoder*, const FLAC__Frame*,
                                             const FLAC__int32* const[], void*) {
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void MetadataCallback(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* data) {
    auto* context = static_cast<DecoderContext*>(data);
    if (metadata->type == FLAC__METADATA_TYPE_STREAMINFO) {
        const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
        // A rate of 0 would divide by zero below, so the duration is then left alone.
        if (info.sample_rate != 0) {
            // Multiplying first keeps the milliseconds: 441000 samples at 44100 Hz give 10000. The
            // sample total is a 36-bit field in STREAMINFO, so the product fits 64 bits. An
            // unknown total is stored as 0 and gives 0.
            FillDuration(context->flac->durationMs,
                         static_cast<std::int64_t>(info.total_samples * 1000 / info.sample_rate));
        }
    } else if (metadata->type == FLAC__METADATA_TYPE_VORBIS_COMMENT) {
        const FLAC__StreamMetadata_VorbisComment& comments = metadata->data.vorbis_comment;
        for (FLAC__uint32 i = 0; i < comments.num_comments; ++i) {
            const FLAC__StreamMetadata_VorbisComment_Entry& entry = comments.comments[i];
            if (!entry.entry) continue;
            // The view takes the entry's stored length, so a zero byte inside the comment does not
            // cut it short.
            ApplyFlacComment(std::string_view(reinterpret_cast<const char*>(entry.entry), entry.length),
                             *context->flac, context->sink);
        }
    }
}

void ErrorCallback(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

// Lets the unique_ptr in ReadFlacTags free the decoder on every return path.
struct DecoderDeleter {
    void operator()(FLAC__StreamDecoder* decoder) const { FLAC__stream_decoder_delete(decoder); }
};

}  // namespace

void ApplyFlacComment(std::string_view comment, TrackInfo& flac, TagExtrasSink* sink) {
    // Splits at the first '=', so "TITLE=a=b" gives the name "TITLE" and the value "a=b". A
    // comment without one is ignored.
    const std::size_t equals = comment.find('=');
    if (equals == std::string_view::npos) return;
    const std::string_view name = comment.substr(0, equals);
    const std::string_view value = comment.substr(equals + 1);
    if (SameFieldName(name, "CUESHEET")) {
        if (sink) sink->OnCueSheet(value.data(), static_cast<int>(value.size()), false);
        return;
    }
    if (SameFieldName(name, "TITLE")) FillText(flac.title, value);
    else if (SameFieldName(name, "ARTIST")) FillText(flac.artist, value);
    else if (SameFieldName(name, "ALBUM")) FillText(flac.album, value);
    else if (SameFieldName(name, "GENRE")) FillText(flac.genre, value);
    else if (SameFieldName(name, "DATE")) FillNumber(flac.year, value);
    else if (SameFieldName(name, "TRACKNUMBER")) FillNumber(flac.trackNumber, value);
}

void ReadFlacTags(InputStream& stream, TrackInfo& flac, TagExtrasSink* sink) {
    // libFLAC would search a file that holds no FLAC for its sync word to the end.
    std::int64_t at = 0;
    const FlacStart start = FindFlacStart(stream, &at);
    // The search has moved the position, so the stream must be put back on the start before
    // libFLAC reads.
    if (start == FlacStart::None || !stream.Seek(at, InputStream::kSeekFromStart)) return;
    std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder(FLAC__stream_decoder_new());
    if (!decoder) return;
    // The MD5 sum covers decoded audio, and none is decoded here. This setting and the next take
    // effect only before the decoder is initialised.
    FLAC__stream_decoder_set_md5_checking(decoder.get(), false);
    // By default libFLAC reports only STREAMINFO; this adds the Vorbis comment block to it.
    FLAC__stream_decoder_set_metadata_respond(decoder.get(), FLAC__METADATA_TYPE_VORBIS_COMMENT);
    // The callbacks get this object's address, so it has to stay in place until the finish call
    // below.
    DecoderContext context{&stream, at, &flac, sink};
    // Both init functions have the same signature, so one call serves native and Ogg streams.
    const auto init = start == FlacStart::Ogg ? &FLAC__stream_decoder_init_ogg_stream : &FLAC__stream_decoder_init_stream;
    if (init(decoder.get(), ReadCallback, SeekCallback, TellCallback, LengthCallback, EofCallback, WriteCallback,
             MetadataCallback, ErrorCallback, &context) != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        return;
    }
    // The result is not needed: whatever the callbacks stored before a failure stays in the
    // record.
    FLAC__stream_decoder_process_until_end_of_metadata(decoder.get());
    FLAC__stream_decoder_finish(decoder.get());
}
