#pragma once

#include <cstdint>
#include <vector>

#include "engine/decoders/BufferedDecoder.h"
#include "engine/decoders/ffmpeg/FfmpegHandles.h"
#include "engine/decoders/ffmpeg/FfmpegInput.h"

class InputStream;

// A Decoder over FFmpeg: the first audio stream of a demuxer on the InputStream, decoded to
// interleaved integer PCM. Integer codecs keep their own depth (8, 16, 24 or 32 bits, from the
// codec's bits per raw sample); float codecs are delivered as 16-bit. Seeking is to the sample:
// the demuxer seeks to a packet at or before the target, and the samples before the target are
// decoded and dropped; when the demuxer cannot tell where it landed, decoding starts again from
// the beginning. Same thread rules as Decoder.
class FfmpegDecoder : public BufferedDecoder {
public:
    static constexpr std::uint32_t kBufferBytes = 32768;

    // Opens the stream (from its position 0) with those demuxer options; a stream FFmpeg does not
    // take, or one without an audio stream of known rate and length, leaves length 0.
    // `exactLength`: the container states the sample count exactly (APE, TAK). Otherwise the
    // stated duration is only near (ASF keeps milliseconds), so the length reaches one second
    // further until the decoder has met the true end, and the stream ends where decoding ends.
    FfmpegDecoder(InputStream& stream, const FfmpegInput::Options& options, bool exactLength);

    std::uint64_t GetLength() override;

    // With the seek mark: empties the buffer and moves to the sample position / frame bytes.
    // kFailed when the demuxer cannot go there even from the start.
    int Seek(std::uint64_t position) override;

    // The FFmpeg name of the codec, for the probe ("" while closed).
    const char* CodecName() const;

protected:
    bool HasCodecState() const override { return codec_ != nullptr; }

private:
    bool Open();
    bool OpenCodec();
    bool ChooseOutput();
    std::uint32_t Refill(std::uint8_t* out, std::uint32_t capacity) override;
    // Decodes the next frame into pending_; false at the end or on an error.
    bool DecodeFrame();
    bool ConvertFrame(const AVFrame& frame);
    // Back to the first sample, by opening the input anew.
    bool Restart();

    InputStream& stream_;
    FfmpegInput::Options options_;
    FfmpegInput input_;
    ffmpeg::CodecContextPtr codec_;
    ffmpeg::SwrPtr swr_;
    ffmpeg::PacketPtr packet_;
    ffmpeg::FramePtr frame_;
    int streamIndex_ = -1;
    AVSampleFormat swrFormat_ = AV_SAMPLE_FMT_S16;  // what swr writes (packed)
    std::uint32_t outSampleBytes_ = 2;              // bytes per sample delivered
    bool drained_ = false;                          // the demuxer has ended; the codec is flushing
    std::vector<std::uint8_t> converted_;           // swr's output before the 24-bit packing
    std::vector<std::uint8_t> pending_;             // decoded PCM not yet handed to the buffer
    std::size_t pendingOffset_ = 0;
    std::uint64_t nextSample_ = 0;  // sample index of the frame pending_ will hold next
    std::uint64_t dropSamples_ = 0; // samples still to drop before the seek target
    bool needLanding_ = false;      // after a demuxer seek: learn the position from the next frame
    bool exactLength_ = true;
    bool endKnown_ = false;         // decoding has reached the true end (totalFrames_ is exact)
};
