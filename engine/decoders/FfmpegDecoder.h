#pragma once

#include <cstdint>
#include <memory>

#include "engine/decoders/BufferedDecoder.h"
#include "engine/decoders/ffmpeg/FfmpegModuleApi.h"

class InputStream;

// A Decoder over an audio stream of the FFmpeg module (see FfmpegModule.h): the first audio
// stream of a demuxer on the InputStream, as interleaved integer PCM of the codec's own depth
// (float codecs as 16-bit), seeking to the sample. The module is loaded by the first of these
// decoders; when it cannot be loaded, or FFmpeg does not take the stream, the length is 0.
// Same thread rules as Decoder.
class FfmpegDecoder : public BufferedDecoder {
public:
    static constexpr std::uint32_t kBufferBytes = 32768;

    // Opens the stream from its position 0 (see ffmpegmodule::OpenRequest). With `end` at 0 or
    // more, FFmpeg sees the stream as ending there (where the file's header says its own bytes
    // end), so that what follows is never read as audio.
    FfmpegDecoder(InputStream& stream, const ffmpegmodule::OpenRequest& request, std::int64_t end = -1);

    std::uint64_t GetLength() override;

    // With the seek mark: empties the buffer and moves to the sample position / frame bytes.
    // kFailed when the demuxer cannot go there even from the start.
    int Seek(std::uint64_t position) override;

protected:
    bool HasCodecState() const override { return audio_ && audio_->IsOpen(); }

private:
    std::uint32_t Refill(std::uint8_t* out, std::uint32_t capacity) override;

    // The stream calls the module reads through; `opaque` is the decoder.
    static std::int64_t ReadBytes(void* opaque, std::uint8_t* buffer, std::int64_t count);
    static std::int64_t SeekBytes(void* opaque, std::int64_t offset, int whence);
    static std::int64_t StreamLength(void* opaque);
    static bool Interrupted(void* opaque);

    InputStream& stream_;
    std::int64_t end_ = -1;  // where the stream ends for FFmpeg; -1 at its real end
    std::unique_ptr<ffmpegmodule::AudioStream> audio_;
};
