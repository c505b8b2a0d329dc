#pragma once

#include <cstdint>

#include "engine/decoders/ffmpeg/FfmpegHandles.h"

class InputStream;

// An FFmpeg demuxer that reads an InputStream through a custom I/O context. No protocol is ever
// opened (the whitelist names none), so a playlist-like container cannot reach the network or
// another file. The stream is not owned. One thread: the decoder's.
class FfmpegInput {
public:
    struct Options {
        const char* format = nullptr;           // the one demuxer to use ("ape", "tak"); null: probe
        const char* formatWhitelist = nullptr;  // demuxers a probe may choose; null: any
    };

    // Opens the demuxer on the stream from its position 0 and reads the stream information.
    // False (and nothing open) when FFmpeg does not take the stream.
    bool Open(InputStream& stream, const Options& options);
    void Close();

    // The open input, or null.
    AVFormatContext* Get() const { return format_.get(); }

private:
    static int ReadPacket(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t SeekPacket(void* opaque, std::int64_t offset, int whence);

    static constexpr int kIoBufferBytes = 65536;

    ffmpeg::IoContextPtr io_;   // outlives format_ (declared first, destroyed last)
    ffmpeg::FormatPtr format_;
};
