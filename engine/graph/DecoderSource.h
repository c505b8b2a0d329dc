#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/decoders/CodecType.h"
#include "engine/decoders/DecoderSlot.h"
#include "engine/pcm/PcmFormat.h"

class InputStream;
struct StreamInfo;

// The source of a graph: owns the track's Decoder (the program's own, or the system source for
// what no own decoder takes), hands its PCM out in samples of at most kSampleBytes on the
// streaming thread, and moves it when the graph seeks. Reads and seeks are serialised by the
// decoder lock, so a seek from the player thread never meets a read on the streaming thread.
class DecoderSource {
public:
    // The size of one sample the streaming thread asks for.
    static constexpr std::uint32_t kSampleBytes = 8192;

    // The program's own decoder through the factory (which records the codec type it detected and
    // the payload start in `info`). Null when the factory builds none.
    static std::unique_ptr<DecoderSource> CreateOwn(InputStream* stream, StreamInfo* info, CodecType fromExtension);
    // The system source over the same stream, from info.dataOffset on. Null when it takes nothing.
    static std::unique_ptr<DecoderSource> CreateSystem(InputStream& stream, StreamInfo& info);

    DecoderSource(const DecoderSource&) = delete;
    DecoderSource& operator=(const DecoderSource&) = delete;

    // The PCM the decoder delivers (integer samples, the decoder's rate and channels).
    PcmFormat GetFormat() const { return format_; }
    CodecType GetCodecType() const { return slot_.codecType; }
    // Length and stop position in 100-ns units.
    std::int64_t GetDuration() const { return slot_.duration; }
    std::int64_t GetStopTime() const { return slot_.stopTime; }

    // Streaming thread: the streaming starts, so the next sample carries the discontinuity mark.
    void OnThreadStartPlay();
    // Streaming thread, under the decoder lock: up to `size` bytes into `buffer`. Returns the bytes
    // delivered; 0 at the end of the stream or when the decoder failed (the streaming then ends).
    // `discontinuity` is set for the first sample after a start.
    std::uint32_t FillBuffer(std::uint8_t* buffer, std::uint32_t size, bool& discontinuity);
    // Player thread, under the decoder lock: moves the decoder to the frame at the start time
    // (100-ns units). False when the decoder could not move there.
    bool ChangeStart(std::int64_t start100ns);

private:
    DecoderSource() = default;
    void TakeFormat();

    DecoderSlot slot_;
    PcmFormat format_;
    std::mutex decoderLock_;
    bool discontinuity_ = false;
};
