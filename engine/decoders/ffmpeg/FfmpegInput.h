#pragma once

#include <cstdint>

#include "engine/decoders/ffmpeg/FfmpegHandles.h"
#include "engine/decoders/ffmpeg/FfmpegModuleApi.h"

// An FFmpeg demuxer that reads the program's stream through a custom I/O context. No protocol is
// ever opened (the whitelist names none), so a playlist-like container cannot reach the network
// or another file. The source is copied; its stream is not owned. One thread: the decoder's.
class FfmpegInput {
public:
    FfmpegInput() = default;
    // The I/O context points at source_: never copied or moved.
    FfmpegInput(const FfmpegInput&) = delete;
    FfmpegInput& operator=(const FfmpegInput&) = delete;

    // Opens the demuxer (request.format, else a probe among request.formatWhitelist) on the
    // stream from its position 0 and reads the stream information. False (and nothing open)
    // when FFmpeg does not take the stream.
    bool Open(const ffmpegmodule::ByteSource& source, const ffmpegmodule::OpenRequest& request);
    void Close();

    // The open input, or null.
    AVFormatContext* Get() const { return format_.get(); }

private:
    static int ReadPacket(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t SeekPacket(void* opaque, std::int64_t offset, int whence);

    static constexpr int kIoBufferBytes = 65536;

    ffmpegmodule::ByteSource source_;
    ffmpeg::IoContextPtr io_;   // outlives format_ (declared first, destroyed last)
    ffmpeg::FormatPtr format_;
};
