#pragma once

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

// Owners of the FFmpeg objects that a decoder holds; each frees its object the library's way.
namespace ffmpeg {

struct CodecContextFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwrFree {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
// An input opened with avformat_open_input; its I/O context is owned separately (IoContext).
struct FormatClose {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
// A custom I/O context with its buffer (which the library may have replaced).
struct IoContextFree {
    void operator()(AVIOContext* io) const {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using SwrPtr = std::unique_ptr<SwrContext, SwrFree>;
using FormatPtr = std::unique_ptr<AVFormatContext, FormatClose>;
using IoContextPtr = std::unique_ptr<AVIOContext, IoContextFree>;

}  // namespace ffmpeg
