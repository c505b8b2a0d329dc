/*
 * Wraps a decoder as a graph source that delivers PCM blocks and seeks by time. Both factories
 * fill the slot and then derive the PCM format from the decoder. Afterwards reads and seeks take
 * the same lock, so a seek never moves the decoder in the middle of a read.
 */
#include "engine/graph/DecoderSource.h"

#include "engine/decoders/DecoderFactory.h"
#include "engine/decoders/StreamInfo.h"
#include "engine/decoders/SystemSource.h"

std::unique_ptr<DecoderSource> DecoderSource::CreateOwn(InputStream* stream, StreamInfo* info,
                                                        CodecType fromExtension) {
    std::unique_ptr<DecoderSource> source(new DecoderSource());
    source->slot_.info = info;
    if (!CreateDecoder(stream, source->slot_, fromExtension)) return nullptr;
    source->TakeFormat();
    return source;
}

std::unique_ptr<DecoderSource> DecoderSource::CreateSystem(InputStream& stream, StreamInfo& info) {
    std::unique_ptr<Decoder> decoder = CreateSystemSource(stream, info);
    if (!decoder) return nullptr;
    const std::int64_t duration = FramesToDuration(decoder->GetTotalFrames(), decoder->GetFormat().samplesPerSec);
    // A stream whose length comes out as zero is refused, since the duration also serves as the
    // stop time below.
    if (duration <= 0) return nullptr;
    std::unique_ptr<DecoderSource> source(new DecoderSource());
    source->slot_.info = &info;
    source->slot_.decoder = std::move(decoder);
    source->slot_.codecType = info.codecType;
    source->slot_.duration = source->slot_.stopTime = duration;
    source->TakeFormat();
    return source;
}

// With bits set to 0 the format fails AudioRenderer::SetMediaType, which takes only 8, 16, 24 or
// 32.
void DecoderSource::TakeFormat() {
    const WaveFormat& wave = slot_.decoder->GetFormat();
    format_ = PcmFormat{static_cast<std::int32_t>(wave.samplesPerSec), wave.channels, wave.bitsPerSample};
    // A block align that is not the channels' samples leaves the format unusable.
    if (wave.blockAlign != static_cast<std::uint32_t>(format_.FrameBytes())) format_.bits = 0;
}

void DecoderSource::OnThreadStartPlay() {
    std::lock_guard<std::mutex> lock(decoderLock_);
    discontinuity_ = true;
}

std::uint32_t DecoderSource::FillBuffer(std::uint8_t* buffer, std::uint32_t size, bool& discontinuity) {
    std::lock_guard<std::mutex> lock(decoderLock_);
    discontinuity = discontinuity_;
    // The mark is handed out once per thread start, even when this call then returns no bytes.
    discontinuity_ = false;
    if (!buffer || !slot_.decoder) return 0;
    std::uint32_t got = 0;
    // A failed read returns 0 and drops whatever count the decoder reported, so the caller cannot
    // tell it from a read that gave nothing.
    if (slot_.decoder->ReadClamped(buffer, size, got) != Decoder::kOk) return 0;
    return got;
}

bool DecoderSource::ChangeStart(std::int64_t start100ns) {
    std::lock_guard<std::mutex> lock(decoderLock_);
    if (!slot_.decoder) return true;
    Decoder& decoder = *slot_.decoder;
    if (start100ns < 0) start100ns = 0;
    decoder.MarkSeek();
    const std::uint64_t rate = decoder.GetFormat().samplesPerSec;
    // start x rate / 10^7 without overflow for any start a track can have.
    const std::uint64_t start = static_cast<std::uint64_t>(start100ns);
    // Whole seconds and the remainder are scaled apart, rounding down to a frame. At 44100 Hz a
    // start of 15000000 (1.5 s) gives 44100 + 22050 = frame 66150; multiplying by the frame size
    // keeps the byte position on a frame boundary.
    const std::uint64_t frame = start / 10000000 * rate + start % 10000000 * rate / 10000000;
    return decoder.SeekChecked(frame * decoder.GetFrameBytes()) == Decoder::kOk;
}
