#include "engine/decoders/FlacDecoder.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/io/InputStream.h"
#include "engine/decoders/StreamCalls.h"
#include "library/tags/FlacStart.h"

namespace {

FlacDecoder& Owner(void* user) { return *static_cast<FlacDecoder*>(user); }

FLAC__StreamDecoderReadStatus ReadCall(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* user) {
    if (*bytes == 0) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    const std::int64_t got = streamcalls::Read(Owner(user).Stream(), buffer, static_cast<std::int64_t>(*bytes));
    *bytes = static_cast<size_t>(got);
    return got == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderSeekStatus SeekCall(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* user) {
    return streamcalls::SeekTo(Owner(user).Stream(), static_cast<std::int64_t>(offset))
               ? FLAC__STREAM_DECODER_SEEK_STATUS_OK
               : FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
}

FLAC__StreamDecoderTellStatus TellCall(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* user) {
    *offset = static_cast<FLAC__uint64>(Owner(user).Stream().GetPosition());
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus LengthCall(const FLAC__StreamDecoder*, FLAC__uint64* length, void* user) {
    const std::int64_t end = streamcalls::Length(Owner(user).Stream());
    if (end < 0) return FLAC__STREAM_DECODER_LENGTH_STATUS_UNSUPPORTED;
    *length = static_cast<FLAC__uint64>(end);
    return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool EofCall(const FLAC__StreamDecoder*, void* user) {
    InputStream& stream = Owner(user).Stream();
    return stream.GetPosition() >= streamcalls::Length(stream);
}

FLAC__StreamDecoderWriteStatus WriteCall(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                         const FLAC__int32* const buffer[], void* user) {
    return Owner(user).OnBlock(buffer, frame->header.blocksize) ? FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE
                                                                : FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
}

void MetadataCall(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* user) {
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO) return;
    const auto& si = metadata->data.stream_info;
    Owner(user).OnMetadata(si.channels, si.bits_per_sample, si.sample_rate, si.total_samples);
}

void ErrorCall(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

}  // namespace

struct FlacDecoder::Handle {
    FLAC__StreamDecoder* d = FLAC__stream_decoder_new();
    ~Handle() {
        if (d) FLAC__stream_decoder_delete(d);
    }
};

FlacDecoder::~FlacDecoder() = default;

FlacDecoder::FlacDecoder(InputStream& stream, StreamInfo& /*info*/) : BufferedDecoder(kBufferBytes), stream_(stream) {
    frameBytes_ = 4;
    if (!Open()) {
        decoder_.reset();
        frameBytes_ = 4;
        totalFrames_ = 0;
    }
}

bool FlacDecoder::Open() {
    char magic[4] = {};
    if (stream_.ReadFully(magic, 4) != 4 || !streamcalls::SeekTo(stream_, 0)) return false;
    const bool ogg = std::memcmp(magic, "OggS", 4) == 0;
    // libFLAC searches a stream that holds no FLAC for its sync word to the end: only one that
    // starts as FLAC is handed to it.
    const bool flac = ogg ? IsOggFlacStart(stream_) : IsNativeFlacStart(stream_);
    if (!flac || !streamcalls::SeekTo(stream_, 0)) return false;

    decoder_.reset(new (std::nothrow) Handle);
    if (!decoder_ || !decoder_->d) return false;
    FLAC__StreamDecoder* d = decoder_->d;
    const auto init = ogg ? &FLAC__stream_decoder_init_ogg_stream : &FLAC__stream_decoder_init_stream;
    if (init(d, &ReadCall, &SeekCall, &TellCall, &LengthCall, &EofCall, &WriteCall, &MetadataCall, &ErrorCall, this) !=
        FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        return false;
    }
    if (!FLAC__stream_decoder_process_until_end_of_metadata(d)) return false;
    return totalFrames_ > 0;
}

void FlacDecoder::OnMetadata(std::uint32_t channels, std::uint32_t bits, std::uint32_t rate, std::uint64_t samples) {
    if (totalFrames_ != 0) return;  // only the first STREAMINFO counts
    if (channels == 0 || channels > 8 || bits < 4 || bits > 32 || rate == 0 || samples == 0) return;
    channels_ = channels;
    bits_ = bits;
    sampleBytes_ = (bits + 7) / 8;
    frameBytes_ = channels * sampleBytes_;
    totalFrames_ = samples;
    SetFormat(0, static_cast<std::uint16_t>(sampleBytes_ * 8), static_cast<std::uint16_t>(channels), rate);
}

bool FlacDecoder::OnBlock(const std::int32_t* const* channels, std::uint32_t count) {
    if (channels_ == 0) return false;
    // A frame whose channel count differs from STREAMINFO's cannot be laid out.
    if (FLAC__stream_decoder_get_channels(decoder_->d) != channels_) return true;
    const std::size_t bytes = static_cast<std::size_t>(count) * frameBytes_;
    if (direct_ && pendingSize_ == 0 && bytes <= directRoom_) {
        // Straight into the refill's buffer, behind what it holds already: no copy on the way.
        Interleave(channels, count, direct_);
        directWritten_ = bytes;
        direct_ = nullptr;
        return true;
    }
    const std::size_t start = pendingSize_;
    pendingSize_ = start + bytes;
    if (pending_.size() < pendingSize_) pending_.resize(pendingSize_);
    Interleave(channels, count, pending_.data() + start);
    return true;
}

void FlacDecoder::Interleave(const std::int32_t* const* channels, std::uint32_t count, std::uint8_t* to) const {
    const unsigned shift = sampleBytes_ * 8 - bits_;
    if (sampleBytes_ == 2 && shift == 0 && channels_ == 2) {
        // The common case, without the per-sample width test.
        const std::int32_t* left = channels[0];
        const std::int32_t* right = channels[1];
        std::uint32_t i = 0;
#if defined(__SSE2__)
        // Four frames at a time: the pairs interleaved, each value cut to its low 16 bits (shifted
        // up and back with its sign, so the saturating pack keeps them as they are), which is the
        // cast of the loop below.
        const auto low16 = [](__m128i v) { return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16); };
        for (; i + 4 <= count; i += 4) {
            const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(left + i));
            const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(right + i));
            const __m128i pairs =
                _mm_packs_epi32(low16(_mm_unpacklo_epi32(l, r)), low16(_mm_unpackhi_epi32(l, r)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4 * static_cast<std::size_t>(i)), pairs);
        }
#endif
        // Whole 16-bit values (this system is little-endian).
        for (; i < count; ++i) {
            const std::int16_t pair[2] = {static_cast<std::int16_t>(left[i]),
                                          static_cast<std::int16_t>(right[i])};
            std::memcpy(to + 4 * static_cast<std::size_t>(i), pair, 4);
        }
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        for (std::uint32_t c = 0; c < channels_; ++c) {
            const std::uint32_t v = static_cast<std::uint32_t>(channels[c][i]) << shift;
            switch (sampleBytes_) {
                case 1:
                    *to++ = static_cast<std::uint8_t>(v + 128);  // 8-bit PCM is unsigned
                    break;
                case 2:
                    *to++ = static_cast<std::uint8_t>(v);
                    *to++ = static_cast<std::uint8_t>(v >> 8);
                    break;
                case 3:
                    *to++ = static_cast<std::uint8_t>(v);
                    *to++ = static_cast<std::uint8_t>(v >> 8);
                    *to++ = static_cast<std::uint8_t>(v >> 16);
                    break;
                default:
                    *to++ = static_cast<std::uint8_t>(v);
                    *to++ = static_cast<std::uint8_t>(v >> 8);
                    *to++ = static_cast<std::uint8_t>(v >> 16);
                    *to++ = static_cast<std::uint8_t>(v >> 24);
                    break;
            }
        }
    }
}

// Several blocks per refill, until the buffer is full: fewer refills, fewer pauses. A block that
// fits behind what the buffer holds is laid out there by the library's write call; only one that
// does not waits in `pending_` for the next refill.
std::uint32_t FlacDecoder::Refill(std::uint8_t* out, std::uint32_t capacity) {
    FLAC__StreamDecoder* d = decoder_->d;
    const std::size_t whole = capacity / frameBytes_ * frameBytes_;
    std::size_t filled = 0;
    while (filled < whole) {
        if (pendingOffset_ >= pendingSize_) {
            pendingSize_ = 0;
            pendingOffset_ = 0;
            const FLAC__StreamDecoderState state = FLAC__stream_decoder_get_state(d);
            if (state == FLAC__STREAM_DECODER_END_OF_STREAM || state == FLAC__STREAM_DECODER_ABORTED) break;
            direct_ = out + filled;
            directRoom_ = whole - filled;
            directWritten_ = 0;
            const bool decoded = FLAC__stream_decoder_process_single(d) != 0;
            direct_ = nullptr;
            filled += directWritten_;
            if (!decoded) break;
            const bool ended = FLAC__stream_decoder_get_state(d) == FLAC__STREAM_DECODER_END_OF_STREAM;
            if (pendingSize_ == 0 && directWritten_ == 0 && ended) break;
            continue;
        }
        const std::size_t n = std::min(pendingSize_ - pendingOffset_, whole - filled);
        std::memcpy(out + filled, pending_.data() + pendingOffset_, n);
        pendingOffset_ += n;
        filled += n;
    }
    return static_cast<std::uint32_t>(filled);
}

int FlacDecoder::Seek(std::uint64_t position) {
    if (!TakeSeekMark()) return kOk;
    ClearBuffer();
    pendingSize_ = 0;
    pendingOffset_ = 0;
    if (!decoder_) return kFailed;
    // The library delivers the block that holds the target from the target on, through the
    // write callback, while it seeks: that is what plays next.
    if (FLAC__stream_decoder_seek_absolute(decoder_->d, position / frameBytes_)) return kOk;
    pendingSize_ = 0;
    if (FLAC__stream_decoder_get_state(decoder_->d) == FLAC__STREAM_DECODER_SEEK_ERROR) {
        FLAC__stream_decoder_flush(decoder_->d);
    }
    return kFailed;
}
