#include "engine/decoders/FlacDecoder.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/io/InputStream.h"
#include "core/io/LibraryRead.h"
#include "engine/decoders/StreamCalls.h"
#include "library/tags/FlacStart.h"
#include "library/tags/OggPagesEnd.h"

namespace {

FlacDecoder& Owner(void* user) { return *static_cast<FlacDecoder*>(user); }

FLAC__StreamDecoderReadStatus ReadCall(const FLAC__StreamDecoder* d, FLAC__byte buffer[], size_t* bytes, void* user) {
    if (*bytes == 0) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    const bool searching = FLAC__stream_decoder_get_state(d) == FLAC__STREAM_DECODER_SEARCH_FOR_FRAME_SYNC;
    const std::int64_t got = Owner(user).LibraryRead(searching, buffer, static_cast<std::int64_t>(*bytes));
    *bytes = static_cast<size_t>(got);
    if (got > 0) return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
    return IsLibraryReadStopped(Owner(user).Stream()) ? FLAC__STREAM_DECODER_READ_STATUS_ABORT
                                                      : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
}

FLAC__StreamDecoderSeekStatus SeekCall(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* user) {
    return Owner(user).LibrarySeek(static_cast<std::int64_t>(offset)) ? FLAC__STREAM_DECODER_SEEK_STATUS_OK
                                                                      : FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
}

FLAC__StreamDecoderTellStatus TellCall(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* user) {
    *offset = static_cast<FLAC__uint64>(Owner(user).Stream().GetPosition());
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus LengthCall(const FLAC__StreamDecoder*, FLAC__uint64* length, void* user) {
    const std::int64_t end = Owner(user).LibraryLength();
    if (end < 0) return FLAC__STREAM_DECODER_LENGTH_STATUS_UNSUPPORTED;
    *length = static_cast<FLAC__uint64>(end);
    return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool EofCall(const FLAC__StreamDecoder*, void* user) { return Owner(user).LibraryAtEnd(); }

FLAC__StreamDecoderWriteStatus WriteCall(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                         const FLAC__int32* const buffer[], void* user) {
    const FLAC__FrameHeader& h = frame->header;
    // libFLAC gives the sample number for every frame of a stream whose block size is fixed.
    const std::int64_t end = h.number_type == FLAC__FRAME_NUMBER_TYPE_SAMPLE_NUMBER
                                 ? static_cast<std::int64_t>(h.number.sample_number + h.blocksize)
                                 : -1;
    return Owner(user).OnBlock(buffer, h.blocksize, end) ? FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE
                                                         : FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
}

void MetadataCall(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* user) {
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO) return;
    const auto& si = metadata->data.stream_info;
    Owner(user).OnMetadata(si.channels, si.bits_per_sample, si.sample_rate, si.total_samples);
    Owner(user).OnBlockSizes(si.min_blocksize, si.max_blocksize, si.max_framesize);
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
    // In Ogg the stream's own pages say where it ends; libFLAC is given no byte behind them.
    ogg_ = ogg;
    streamEnd_ = streamcalls::Length(stream_);
    audioEnd_ = ogg ? oggpages::FindEnd(stream_) : -1;
    if (ogg && (audioEnd_ <= 0 || !streamcalls::SeekTo(stream_, 0))) return false;

    decoder_.reset(new (std::nothrow) Handle);
    if (!decoder_ || !decoder_->d) return false;
    FLAC__StreamDecoder* d = decoder_->d;
    const auto init = ogg ? &FLAC__stream_decoder_init_ogg_stream : &FLAC__stream_decoder_init_stream;
    if (init(d, &ReadCall, &SeekCall, &TellCall, &LengthCall, &EofCall, &WriteCall, &MetadataCall, &ErrorCall, this) !=
        FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        return false;
    }
    if (!FLAC__stream_decoder_process_until_end_of_metadata(d)) return false;
    if (totalFrames_ == 0) return false;
    if (!ogg) {
        FLAC__uint64 start = 0;
        if (!FLAC__stream_decoder_get_decode_position(d, &start)) start = 0;
        audioEnd_ = FramesEndBound(static_cast<std::int64_t>(start));
    }
    return true;
}

// No frame is larger than its samples stored verbatim (one bit more for a stereo side channel)
// with its header and check sums: the audio cannot end behind that many bytes from its start,
// whatever its frames are.
std::int64_t FlacDecoder::FramesEndBound(std::int64_t start) const {
    const std::uint64_t blocks = (totalFrames_ + std::max<std::uint32_t>(minBlockSize_, 16) - 1) /
                                 std::max<std::uint32_t>(minBlockSize_, 16);
    const std::uint64_t verbatim = (totalFrames_ * channels_ * (bits_ + 1) + 7) / 8;
    constexpr std::uint64_t kFrameOverhead = 16 + 2;   // the longest frame header, the frame's CRC-16
    constexpr std::uint64_t kSubframeOverhead = 2 + 4;  // a subframe's header, wasted bits
    const std::uint64_t bound = verbatim + blocks * (kFrameOverhead + kSubframeOverhead * channels_) + (64 << 10);
    if (streamEnd_ < 0) return -1;
    if (bound >= static_cast<std::uint64_t>(streamEnd_)) return streamEnd_;
    return std::min<std::int64_t>(streamEnd_, start + static_cast<std::int64_t>(bound));
}

void FlacDecoder::OnBlockSizes(std::uint32_t minBlock, std::uint32_t, std::uint32_t) {
    if (minBlockSize_ == 0) minBlockSize_ = minBlock;
}

// While a seek looks for its frame it reads no further than the audio can reach; an Ogg stream
// is never read behind its pages. While libFLAC searches a native stream for the next frame, the
// bytes in front of the next possible sync code (0xFF) are passed over here, at the speed of
// reading, as libFLAC would pass them one by one.
std::int64_t FlacDecoder::LibraryRead(bool searching, std::uint8_t* buffer, std::int64_t count) {
    const bool bounded = (seeking_ || ogg_) && audioEnd_ >= 0;
    searching = searching && !ogg_;
    for (;;) {
        std::int64_t want = count;
        if (bounded) want = std::min(want, audioEnd_ - stream_.GetPosition());
        if (want <= 0) return 0;
        std::int64_t got = streamcalls::Read(stream_, buffer, want);
        if (got <= 0) return 0;
        if (searching && lastByte_ != 0xFF) {
            const void* sync = std::memchr(buffer, 0xFF, static_cast<std::size_t>(got));
            if (!sync) continue;
            const std::int64_t skip = static_cast<const std::uint8_t*>(sync) - buffer;
            std::memmove(buffer, buffer + skip, static_cast<std::size_t>(got - skip));
            got -= skip;
        }
        lastByte_ = buffer[got - 1];
        return got;
    }
}

bool FlacDecoder::LibrarySeek(std::int64_t offset) {
    lastByte_ = 0;  // libFLAC drops what it held
    if (offset < 0 || ((seeking_ || ogg_) && audioEnd_ >= 0 && offset > audioEnd_)) return false;
    return streamcalls::SeekTo(stream_, offset);
}

std::int64_t FlacDecoder::LibraryLength() const { return audioEnd_ >= 0 ? audioEnd_ : streamEnd_; }

bool FlacDecoder::LibraryAtEnd() {
    const std::int64_t end = (seeking_ || ogg_) && audioEnd_ >= 0 ? audioEnd_ : streamEnd_;
    return stream_.GetPosition() >= end;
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

bool FlacDecoder::OnBlock(const std::int32_t* const* channels, std::uint32_t count, std::int64_t endSample) {
    if (channels_ == 0) return false;
    decodedEnd_ = endSample;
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
            // The audio the header announces is all out: what follows is not asked for.
            if (decodedEnd_ >= 0 && static_cast<std::uint64_t>(decodedEnd_) >= totalFrames_) break;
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
    decodedEnd_ = -1;
    if (!decoder_) return kFailed;
    // The library delivers the block that holds the target from the target on, through the
    // write callback, while it seeks: that is what plays next.
    seeking_ = true;
    const bool sought = FLAC__stream_decoder_seek_absolute(decoder_->d, position / frameBytes_) != 0;
    seeking_ = false;
    if (sought) return kOk;
    pendingSize_ = 0;
    if (FLAC__stream_decoder_get_state(decoder_->d) == FLAC__STREAM_DECODER_SEEK_ERROR) {
        FLAC__stream_decoder_flush(decoder_->d);
    }
    return kFailed;
}
