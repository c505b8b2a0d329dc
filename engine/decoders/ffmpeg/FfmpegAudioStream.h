#pragma once

#include <cstdint>
#include <vector>

#include "engine/decoders/ffmpeg/FfmpegHandles.h"
#include "engine/decoders/ffmpeg/FfmpegInput.h"
#include "engine/decoders/ffmpeg/FfmpegModuleApi.h"

// The module's AudioStream: the first audio stream of a demuxer on the program's stream, decoded
// to interleaved integer PCM. Integer codecs keep their own depth (8, 16, 24 or 32 bits, from the
// codec's bits per raw sample); float codecs are delivered as 16-bit. Seeking is to the sample:
// the demuxer seeks to a packet at or before the target, and the samples before the target are
// decoded and dropped; when the demuxer cannot tell where it landed, decoding starts again from
// the beginning. The first frame decides the rate and channel layout delivered; a stream whose
// frames change their layout or sample format midway (a broadcast's stereo and 5.1 parts) is
// delivered in that layout, and a frame at another rate is dropped. One thread at a time (the decoder's).
class FfmpegAudioStream final : public ffmpegmodule::AudioStream {
public:
    FfmpegAudioStream(const ffmpegmodule::ByteSource& source, const ffmpegmodule::OpenRequest& request);
    ~FfmpegAudioStream() override;
    FfmpegAudioStream(const FfmpegAudioStream&) = delete;
    FfmpegAudioStream& operator=(const FfmpegAudioStream&) = delete;

    // True when the stream opened with audio of known rate and length (else nothing is open).
    bool Opened() const { return totalFrames_ > 0; }

    ffmpegmodule::PcmLayout Layout() const override { return layout_; }
    std::uint64_t TotalFrames() const override { return totalFrames_; }
    std::uint64_t LengthFrames() const override;
    bool IsOpen() const override { return codec_ != nullptr; }
    std::uint32_t Decode(std::uint8_t* out, std::uint32_t capacity) override;
    bool SeekToFrame(std::uint64_t frame) override;

private:
    bool Open();
    bool OpenCodec();
    // The depth from the codec, the rate and layout as given (the codec's by default).
    bool ChooseOutput();
    bool ChooseOutput(const AVChannelLayout& channelLayout, int rate);
    // Decodes the next frame into pending_; false at the end or on an error.
    bool DecodeFrame();
    bool ConvertFrame(const AVFrame& frame);
    // swr_ for frames of this layout and format, into the delivered layout.
    bool BuildConverter(const AVChannelLayout& layout, AVSampleFormat format);
    // Back to the first sample, by opening the input anew.
    bool Restart();

    ffmpegmodule::ByteSource source_;
    ffmpegmodule::OpenRequest request_;
    FfmpegInput input_;
    ffmpeg::CodecContextPtr codec_;
    ffmpeg::SwrPtr swr_;
    ffmpeg::PacketPtr packet_;
    ffmpeg::FramePtr frame_;
    int streamIndex_ = -1;
    ffmpegmodule::PcmLayout layout_;
    std::uint32_t frameBytes_ = 4;
    std::uint64_t totalFrames_ = 0;
    AVSampleFormat swrFormat_ = AV_SAMPLE_FMT_S16;  // what swr writes (packed)
    AVChannelLayout outLayout_{};                   // what is delivered: the stream's at the open
    AVChannelLayout inLayout_{};                    // the frames swr_ takes: their layout
    AVSampleFormat inFormat_ = AV_SAMPLE_FMT_NONE;  // and their format
    std::uint32_t outSampleBytes_ = 2;              // bytes per sample delivered
    bool drained_ = false;                          // the demuxer has ended; the codec is flushing
    std::vector<std::uint8_t> converted_;           // swr's output before the 24-bit packing
    std::vector<std::uint8_t> pending_;             // decoded PCM not yet handed out
    std::size_t pendingOffset_ = 0;
    std::uint64_t nextSample_ = 0;  // sample index of the frame pending_ will hold next
    std::uint64_t dropSamples_ = 0; // samples still to drop before the seek target
    bool needLanding_ = false;      // after a demuxer seek: learn the position from the next frame
    bool endKnown_ = false;         // decoding has reached the true end (totalFrames_ is exact)
    bool adoptFrame_ = false;       // at the open: the next frame decides rate and layout
};
