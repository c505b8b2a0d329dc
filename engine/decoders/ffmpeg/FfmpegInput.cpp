#include "engine/decoders/ffmpeg/FfmpegInput.h"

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

int FfmpegInput::ReadPacket(void* opaque, std::uint8_t* buffer, int size) {
    const auto& source = *static_cast<const ffmpegmodule::ByteSource*>(opaque);
    const std::int64_t got = size > 0 ? source.read(source.opaque, buffer, size) : 0;
    return got > 0 ? static_cast<int>(got) : AVERROR_EOF;
}

std::int64_t FfmpegInput::SeekPacket(void* opaque, std::int64_t offset, int whence) {
    const auto& source = *static_cast<const ffmpegmodule::ByteSource*>(opaque);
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
    AVIOContext* io = avio_alloc_context(buffer, kIoBufferBytes, 0, &source_, &ReadPacket, nullptr, &SeekPacket);
    if (!io) {
        av_free(buffer);
        return false;
    }
    io_.reset(io);

    AVFormatContext* format = avformat_alloc_context();
    if (!format) return false;
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;

    DictionaryScope opts;
    av_dict_set(&opts.dict, "protocol_whitelist", "none", 0);
    if (request.formatWhitelist) av_dict_set(&opts.dict, "format_whitelist", request.formatWhitelist, 0);
    const AVInputFormat* forced = nullptr;
    if (request.format) {
        forced = av_find_input_format(request.format);
        if (!forced) {
            avformat_free_context(format);
            return false;
        }
    }
    // On failure avformat_open_input frees the context itself.
    if (avformat_open_input(&format, nullptr, forced, &opts.dict) < 0) return false;
    format_.reset(format);
    if (avformat_find_stream_info(format, nullptr) < 0) {
        Close();
        return false;
    }
    return true;
}

void FfmpegInput::Close() {
    format_.reset();
    io_.reset();
}
