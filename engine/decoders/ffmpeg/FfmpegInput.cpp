#include "engine/decoders/ffmpeg/FfmpegInput.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/decoders/ffmpeg/FfmpegProbe.h"

extern "C" {
#include <libavutil/dict.h>
}

namespace {

// Frees a dictionary of options at the end of the scope.
struct DictionaryScope {
    AVDictionary* dict = nullptr;
    ~DictionaryScope() { av_dict_free(&dict); }
};

}  // namespace

bool FfmpegInput::Interrupted() const { return source_.interrupted && source_.interrupted(source_.opaque); }

int FfmpegInput::InterruptCallback(void* opaque) { return static_cast<const FfmpegInput*>(opaque)->Interrupted() ? 1 : 0; }

// A read of at most the buffer's size is a buffer fill; a longer one is a payload read past it.
int FfmpegInput::Admit(int size) {
    const bool fill = size <= kIoBufferBytes;
    switch (phase_) {
        case Phase::kHeader:
            return fill && walked_ >= kHeaderWalkBytes ? AVERROR_EOF : 0;
        case Phase::kAnalysis:
            return fill && walked_ >= kAnalysisWalkBytes ? AVERROR_EOF : 0;
        case Phase::kDecoding:
            if (ended_ || (bound_ >= 0 && boundRead_ >= bound_)) return AVERROR_EOF;
            if (sinceProgress_ >= kStallBytes) {
                if (!stalled_) stalledAt_ = position_;
                stalled_ = true;
                return AVERROR_EOF;
            }
            return 0;
        case Phase::kClosed:
            break;
    }
    return AVERROR_EXIT;
}

void FfmpegInput::Count(int size, std::int64_t got) {
    position_ += got;
    if (phase_ == Phase::kDecoding) {
        sinceProgress_ += got;
        boundRead_ += got;
    } else if (size <= kIoBufferBytes) {
        walked_ += got;
    }
}

int FfmpegInput::ReadPacket(void* opaque, std::uint8_t* buffer, int size) {
    auto& input = *static_cast<FfmpegInput*>(opaque);
    if (input.Interrupted()) return AVERROR_EXIT;
    if (const int refused = input.Admit(size); refused < 0) return refused;
    std::int64_t wanted = size;
    // Decoding reads no further than the stall bound, so that one payload read is cut there too.
    if (input.phase_ == Phase::kDecoding) {
        wanted = std::min(wanted, kStallBytes - input.sinceProgress_);
        if (input.bound_ >= 0) wanted = std::min(wanted, input.bound_ - input.boundRead_);
    }
    const std::int64_t got = wanted > 0 ? input.source_.read(input.source_.opaque, buffer, wanted) : 0;
    if (got <= 0) return AVERROR_EOF;
    input.Count(size, got);
    return static_cast<int>(got);
}

std::int64_t FfmpegInput::SeekPacket(void* opaque, std::int64_t offset, int whence) {
    auto& input = *static_cast<FfmpegInput*>(opaque);
    const auto& source = input.source_;
    std::int64_t moved = -1;
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return source.length(source.opaque);
        case SEEK_SET:
            moved = offset >= 0 ? source.seek(source.opaque, offset, 0) : -1;
            break;
        case SEEK_CUR:
            moved = source.seek(source.opaque, offset, 1);
            break;
        case SEEK_END:
            moved = source.seek(source.opaque, offset, 2);
            break;
        default:
            return -1;
    }
    if (moved >= 0) input.position_ = moved;
    return moved;
}

bool FfmpegInput::Open(const ffmpegmodule::ByteSource& source, const ffmpegmodule::OpenRequest& request) {
    // Damaged files are refused through results; FFmpeg's own messages would only clutter the
    // program's standard error. A process-wide library setting, made once.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_FATAL); });
    Close();
    source_ = source;
    if (!source_.read || !source_.seek || !source_.length) return false;

    const AVInputFormat* format = nullptr;
    if (request.format) {
        format = av_find_input_format(request.format);
    } else {
        format = ProbeInputFormat(source_);
    }
    if (!format || Interrupted() || source_.seek(source_.opaque, 0, 0) != 0) return false;
    position_ = 0;

    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferBytes));
    if (!buffer) return false;
    AVIOContext* io = avio_alloc_context(buffer, kIoBufferBytes, 0, this, &ReadPacket, nullptr, &SeekPacket);
    if (!io) {
        av_free(buffer);
        return false;
    }
    io_.reset(io);

    AVFormatContext* context = avformat_alloc_context();
    if (!context) return false;
    context->pb = io;
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    // FFmpeg's own loops (the stream analysis, a demuxer's resync) ask it too.
    context->interrupt_callback = AVIOInterruptCB{&InterruptCallback, this};

    DictionaryScope opts;
    av_dict_set(&opts.dict, "protocol_whitelist", "none", 0);
    // What the stream analysis may look at; the walking budgets bound what the demuxer's header
    // reading and a parser's search for a sync word read besides.
    av_dict_set_int(&opts.dict, "probesize", kProbeBytes, 0);
    av_dict_set_int(&opts.dict, "analyzeduration", kAnalyzeMicroseconds, 0);
    if (request.formatWhitelist) av_dict_set(&opts.dict, "format_whitelist", request.formatWhitelist, 0);
    phase_ = Phase::kHeader;
    walked_ = 0;
    // On failure avformat_open_input frees the context itself.
    if (avformat_open_input(&context, nullptr, format, &opts.dict) < 0) {
        phase_ = Phase::kClosed;
        return false;
    }
    format_.reset(context);
    if (Interrupted()) {
        Close();
        return false;
    }
    // A header read that ended at its budget, like the analysis below, leaves an end that is none.
    io_->eof_reached = 0;

    // Pictures, video and the rest take no part in the analysis: their packets are passed over
    // (a cover stream of many megabytes is not put together), and the audio stream to decode is
    // chosen among what is left.
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        if (context->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) {
            context->streams[i]->discard = AVDISCARD_ALL;
        }
    }
    phase_ = Phase::kAnalysis;
    walked_ = 0;
    const bool analysed = avformat_find_stream_info(context, nullptr) >= 0;
    // An analysis ended by its budget leaves the context at an end that is none: decoding reads
    // on from there.
    io_->eof_reached = 0;
    phase_ = Phase::kDecoding;
    sinceProgress_ = 0;
    stalled_ = false;
    ended_ = false;
    stalledAt_ = -1;
    resumedAt_ = -1;
    bound_ = -1;
    boundRead_ = 0;
    if (!analysed || Interrupted()) {
        Close();
        return false;
    }
    return true;
}

FfmpegInput::Stall FfmpegInput::AfterRead() {
    if (!stalled_) return Stall::kNone;
    stalled_ = false;
    sinceProgress_ = 0;
    // A demuxer that went back to read the same bytes again would never get past them.
    if (!io_ || Interrupted() || bound_ >= 0 || stalledAt_ <= resumedAt_ || !PassZeros()) {
        ended_ = true;
        return Stall::kEnd;
    }
    resumedAt_ = stalledAt_;
    io_->eof_reached = 0;
    io_->error = 0;
    return Stall::kResumed;
}

// Zeros hold no sync word, so a parser would look at each of them in turn: they are passed over
// here in large reads, and the demuxer goes on at the first byte that is not zero (or at the
// end). Any other junk is left to the demuxer and its parser.
bool FfmpegInput::PassZeros() {
    constexpr std::int64_t kChunkBytes = 1 << 20;
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(kChunkBytes));
    const std::int64_t from = position_;
    std::int64_t at = from;
    for (;;) {
        if (Interrupted()) return false;
        const std::int64_t got = source_.read(source_.opaque, chunk.data(), kChunkBytes);
        if (got <= 0) break;
        const std::uint8_t* begin = chunk.data();
        const std::uint8_t* end = begin + got;
        const std::uint8_t* p = begin;
        // Eight bytes at a time while they are all zero.
        for (std::uint64_t word = 0; end - p >= 8; p += 8) {
            std::memcpy(&word, p, 8);
            if (word != 0) break;
        }
        while (p < end && *p == 0) ++p;
        at += p - begin;
        if (p < end) break;
    }
    // The demuxer's I/O context stands where the stall left it: the source goes back there
    // before the context is moved.
    if (source_.seek(source_.opaque, from, 0) != from) return false;
    position_ = from;
    return at == from || avio_seek(io_.get(), at, SEEK_SET) >= 0;
}

void FfmpegInput::Close() {
    format_.reset();
    io_.reset();
    phase_ = Phase::kClosed;
}
