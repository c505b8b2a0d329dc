#pragma once

#include <cstdint>

// The interface between the program and its FFmpeg module, kelvaro-ffmpeg.so: the decoders of the
// formats the program has no decoder of its own for (APE, TAK, and the system source's WMA/ASF,
// ALAC, AVI, MPEG and Matroska). FFmpeg links a great many libraries; keeping it in a module that
// is loaded when the first such file opens spares every start their loading.
//
// Only this header is shared by the two sides: plain types, one abstract class and the entry
// point. The module has no other link to the program; it reads the program's stream through
// the calls of ByteSource.
namespace ffmpegmodule {

// Raised whenever a declaration below changes: a module of another build is refused.
constexpr std::uint32_t kApiVersion = 2;

// The one symbol the module exports: `extern "C" const Api* kelvaro_ffmpeg_module()`.
constexpr const char* kEntrySymbol = "kelvaro_ffmpeg_module";

// The stream the module reads. Positions lie behind the stream's base offset (the payload's
// first byte is 0). Called on the thread that uses the AudioStream.
struct ByteSource {
    void* opaque = nullptr;
    // Up to `count` bytes into `buffer`; 0 at the end or on failure.
    std::int64_t (*read)(void* opaque, std::uint8_t* buffer, std::int64_t count) = nullptr;
    // To `offset` from the start (whence 0), the position (1) or the end (2); the new position,
    // or -1 when the stream cannot go there.
    std::int64_t (*seek)(void* opaque, std::int64_t offset, int whence) = nullptr;
    // The payload's length, or -1 when the stream cannot tell.
    std::int64_t (*length)(void* opaque) = nullptr;
    // True once reading should give up at once: the track is being closed, or the program stops.
    // Asked before every read and from FFmpeg's own loops, so that a demuxer that walks a large
    // damaged file ends within a read. Null: never.
    bool (*interrupted)(void* opaque) = nullptr;
};

struct OpenRequest {
    const char* format = nullptr;           // the one demuxer to use ("ape", "tak"); null: probe
    const char* formatWhitelist = nullptr;  // the demuxers a probe may choose; null: any
    // The container states the sample count exactly (APE, TAK). Otherwise the stated duration is
    // only near (ASF keeps milliseconds): the length reaches one second further until decoding
    // has met the true end, and the stream ends where decoding ends.
    bool exactLength = true;
};

// The interleaved integer PCM an AudioStream delivers.
struct PcmLayout {
    std::uint16_t bits = 16;  // 8, 16, 24 or 32
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
};

// One open audio stream: the first audio stream of the demuxer, decoded to interleaved PCM.
// Integer codecs keep their own depth; float codecs are delivered as 16-bit. One thread at a
// time (the decoder's).
class AudioStream {
public:
    virtual ~AudioStream() = default;

    virtual PcmLayout Layout() const = 0;

    // The frame count the container states; for a stream of near length the true count once
    // decoding has met the end.
    virtual std::uint64_t TotalFrames() const = 0;

    // The length in frames, with the rule of OpenRequest::exactLength.
    virtual std::uint64_t LengthFrames() const = 0;

    // False once the codec could not be opened again (after a seek back to the start).
    virtual bool IsOpen() const = 0;

    // Decodes whole frames into `out` until `capacity` bytes are filled or the stream ends;
    // the byte count, 0 at the end or on an error.
    virtual std::uint32_t Decode(std::uint8_t* out, std::uint32_t capacity) = 0;

    // Moves to the frame: the next Decode starts exactly there. False when the demuxer cannot go
    // there even from the start.
    virtual bool SeekToFrame(std::uint64_t frame) = 0;
};

struct Api {
    std::uint32_t version = kApiVersion;
    // Opens the stream from its position 0. Null when FFmpeg does not take it, when it holds no
    // audio of known rate and length, when the open was interrupted or had to read more than a
    // real file's headers take (a damaged file), or when memory ran out. The caller deletes the
    // result.
    AudioStream* (*open)(const ByteSource& source, const OpenRequest& request) = nullptr;
};

using EntryFunction = const Api* (*)();

}  // namespace ffmpegmodule
