#pragma once

#include <cstdint>

#include "engine/decoders/ffmpeg/FfmpegHandles.h"
#include "engine/decoders/ffmpeg/FfmpegModuleApi.h"

// An FFmpeg demuxer that reads the program's stream through a custom I/O context. No protocol is
// ever opened (the whitelist names none), so a playlist-like container cannot reach the network
// or another file. The source is copied; its stream is not owned. One thread: the decoder's.
//
// A damaged file must not be read whole while it opens: FFmpeg's WAV and AIFF demuxers walk
// chunks of zeros to the end, and the raw demuxers' parsers search a whole file for a sync word
// within one packet read. The open therefore reads at most kHeaderReadBytes for the probe and the
// header, and kAnalysisReadBytes for the stream analysis, and fails beyond them; and every read, the open's and the decoding's, gives
// up once the source says it is interrupted.
class FfmpegInput {
public:
    FfmpegInput() = default;
    // The I/O context points at source_: never copied or moved.
    FfmpegInput(const FfmpegInput&) = delete;
    FfmpegInput& operator=(const FfmpegInput&) = delete;

    // Opens the demuxer (request.format, else a probe among request.formatWhitelist) on the
    // stream from its position 0 and reads the stream information. False (and nothing open)
    // when FFmpeg does not take the stream, when the open needed more than its read budgets, or
    // when it was interrupted.
    bool Open(const ffmpegmodule::ByteSource& source, const ffmpegmodule::OpenRequest& request);
    void Close();

    // The open input, or null.
    AVFormatContext* Get() const { return format_.get(); }

    // The most an open reads: far more than a real file takes (the tables of a many-hour MP4 or
    // AVI index are a few MiB; the analysis reads up to kProbeBytes of packets), far less than a
    // large damaged file holds.
    static constexpr std::int64_t kHeaderReadBytes = 16 << 20;
    static constexpr std::int64_t kAnalysisReadBytes = 8 << 20;
    static constexpr std::int64_t kProbeBytes = 5000000;
    static constexpr std::int64_t kAnalyzeMicroseconds = 5000000;

private:
    // The opaque of both callbacks below is the FfmpegInput.
    static int ReadPacket(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t SeekPacket(void* opaque, std::int64_t offset, int whence);
    static int InterruptCallback(void* opaque);
    bool Interrupted() const;

    static constexpr int kIoBufferBytes = 65536;

    ffmpegmodule::ByteSource source_;
    std::int64_t openBudget_ = -1;  // bytes an open may still read; -1 while decoding
    bool overBudget_ = false;       // the open wanted more than a budget allowed
    ffmpeg::IoContextPtr io_;   // outlives format_ (declared first, destroyed last)
    ffmpeg::FormatPtr format_;
};
