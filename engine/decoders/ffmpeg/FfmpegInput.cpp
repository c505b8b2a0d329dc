#include "engine/decoders/ffmpeg/FfmpegInput.h"

#include <mutex>

#include "core/io/InputStream.h"
#include "engine/decoders/StreamCalls.h"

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
    auto& stream = *static_cast<InputStream*>(opaque);
    const std::int64_t got = streamcalls::Read(stream, buffer, size);
    return got > 0 ? static_cast<int>(got) : AVERROR_EOF;
}

std::int64_t FfmpegInput::SeekPacket(void* opaque, std::int64_t offset, int whence) {
    auto& stream = *static_cast<InputStream*>(opaque);
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return streamcalls::Length(stream);
        case SEEK_SET:
            return streamcalls::SeekTo(stream, offset) ? stream.GetPosition() : -1;
        case SEEK_CUR:
            return stream.Seek(offset, InputStream::kSeekFromPosition) ? stream.GetPosition() : -1;
        case SEEK_END:
            return stream.Seek(offset, InputStream::kSeekFromEnd) ? stream.GetPosition() : -1;
        default:
            return -1;
    }
}

bool FfmpegInput::Open(InputStream& stream, const Options& options) {
    // Damaged files are refused through results; FFmpeg's own messages would only clutter the
    // program's standard error. A process-wide library setting, made once.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_FATAL); });
    Close();
    if (!streamcalls::SeekTo(stream, 0)) return false;

    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferBytes));
    if (!buffer) return false;
    AVIOContext* io = avio_alloc_context(buffer, kIoBufferBytes, 0, &stream, &ReadPacket, nullptr, &SeekPacket);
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
    if (options.formatWhitelist) av_dict_set(&opts.dict, "format_whitelist", options.formatWhitelist, 0);
    const AVInputFormat* forced = nullptr;
    if (options.format) {
        forced = av_find_input_format(options.format);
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
