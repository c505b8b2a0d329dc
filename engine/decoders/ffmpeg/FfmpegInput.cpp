#include "engine/decoders/ffmpeg/FfmpegInput.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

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

int FfmpegInput::ReadPacket(void* opaque, std::uint8_t* buffer, int size) {
    auto& input = *static_cast<FfmpegInput*>(opaque);
    if (input.Interrupted()) return AVERROR_EXIT;
    std::int64_t wanted = size;
    if (input.openBudget_ >= 0) {
        // An open that reads this far is walking a damaged file: it fails as an error, not as a
        // short file whose headers a demuxer might still take.
        if (input.openBudget_ == 0) {
            input.overBudget_ = true;
            return AVERROR_EXIT;
        }
        wanted = std::min(wanted, input.openBudget_);
    }
    const std::int64_t got = wanted > 0 ? input.source_.read(input.source_.opaque, buffer, wanted) : 0;
    if (got <= 0) return AVERROR_EOF;
    if (input.openBudget_ >= 0) input.openBudget_ -= got;
    return static_cast<int>(got);
}

std::int64_t FfmpegInput::SeekPacket(void* opaque, std::int64_t offset, int whence) {
    const auto& source = static_cast<const FfmpegInput*>(opaque)->source_;
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return source.length(source.opaque);
        case SEEK_SET:
            return offset >= 0 ? source.seek(source.opaque, offset, 0) : -1;
        case SEEK_CUR:
            return source.seek(source.opaque, offset, 1);
        case SEEK_END:
            return source.seek(source.opaque, offset, 2);
        default:
            return -1;
    }
}

bool FfmpegInput::Open(const ffmpegmodule::ByteSource& source, const ffmpegmodule::OpenRequest& request) {
    // Damaged files are refused through results; FFmpeg's own messages would only clutter the
    // program's standard error. A process-wide library setting, made once.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_FATAL); });
    Close();
    source_ = source;
    if (!source_.read || !source_.seek || !source_.length || source_.seek(source_.opaque, 0, 0) != 0) return false;

    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferBytes));
    if (!buffer) return false;
    AVIOContext* io = avio_alloc_context(buffer, kIoBufferBytes, 0, this, &ReadPacket, nullptr, &SeekPacket);
    if (!io) {
        av_free(buffer);
        return false;
    }
    io_.reset(io);

    AVFormatContext* format = avformat_alloc_context();
    if (!format) return false;
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // FFmpeg's own loops (the stream analysis, a demuxer's resync) ask it too.
    format->interrupt_callback = AVIOInterruptCB{&InterruptCallback, this};

    DictionaryScope opts;
    av_dict_set(&opts.dict, "protocol_whitelist", "none", 0);
    // What the probe and the stream analysis may look at; the read budget below bounds what the
    // demuxer's header reading and a parser's search for a sync word read besides.
    av_dict_set_int(&opts.dict, "probesize", kProbeBytes, 0);
    av_dict_set_int(&opts.dict, "analyzeduration", kAnalyzeMicroseconds, 0);
    if (request.formatWhitelist) av_dict_set(&opts.dict, "format_whitelist", request.formatWhitelist, 0);
    const AVInputFormat* forced = nullptr;
    if (request.format) {
        forced = av_find_input_format(request.format);
        if (!forced) {
            avformat_free_context(format);
            return false;
        }
    }
    openBudget_ = kHeaderReadBytes;
    overBudget_ = false;
    // On failure avformat_open_input frees the context itself.
    if (avformat_open_input(&format, nullptr, forced, &opts.dict) < 0) {
        openBudget_ = -1;
        return false;
    }
    format_.reset(format);
    openBudget_ = kAnalysisReadBytes;
    const bool analysed = avformat_find_stream_info(format, nullptr) >= 0;
    // Decoding reads as far as the file goes; only the interruption ends it early.
    openBudget_ = -1;
    if (!analysed || overBudget_ || Interrupted()) {
        Close();
        return false;
    }
    return true;
}

void FfmpegInput::Close() {
    format_.reset();
    io_.reset();
}
