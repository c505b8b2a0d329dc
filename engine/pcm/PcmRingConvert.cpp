// The converting reads of PcmRing: width, channel layout and rate on the way out of the ring.

#include <algorithm>

#include "engine/mixer/Resampler.h"
#include "engine/mixer/SampleConvert.h"
#include "engine/pcm/PcmRing.h"

namespace {

// Whether the pair can be converted at all: integer or float sources of the widths the table
// knows, stereo from mono, stereo or 5.1, and rate conversion only into float.
bool CanConvert(const PcmFormat& s, const PcmFormat& d) {
    const bool srcOk = s.bits == 8 || s.bits == 16 || s.bits == 24 || s.bits == 32 || s.bits == -32;
    const bool dstOk = d.bits == 8 || d.bits == 16 || d.bits == 24 || d.bits == 32 || d.bits == -32;
    if (!srcOk || !dstOk) return false;
    if (s.channels != d.channels) {
        if (d.channels != 2 || d.bits != -32) return false;
        if (s.channels != 1 && s.channels != 6) return false;
    }
    if (s.rate != d.rate && d.bits != -32) return false;
    return true;
}

std::uint32_t CutToFrames(std::uint64_t bytes, std::int32_t frame) {
    if (frame <= 0) return 0;
    const std::uint64_t cut = bytes / static_cast<std::uint64_t>(frame) * static_cast<std::uint64_t>(frame);
    return cut > UINT32_MAX ? UINT32_MAX / static_cast<std::uint32_t>(frame) * static_cast<std::uint32_t>(frame)
                            : static_cast<std::uint32_t>(cut);
}

}  // namespace

std::uint32_t PcmRing::AvailableConverted(const PcmFormat& d, std::uint32_t n) const {
    ByteLockGuard guard(lock_);
    if (!storage_) return 0;
    if (d == format_) return fill_;
    const std::int64_t bS = format_.BytesPerSecond();
    const std::int64_t bD = d.BytesPerSecond();
    if (bS <= 0 || bD <= 0) return 0;
    const std::uint32_t s = CutToFrames(static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(bS) /
                                            static_cast<std::uint64_t>(bD),
                                        format_.FrameBytes());
    // The input a read of n takes is there: n, even where whole frames of a rate that is no
    // multiple of 5 Hz come back a few bytes short of it (a caller waiting for all of n would
    // otherwise wait for ever while the ring stays full).
    const std::uint32_t held = WholeFramesHeld();
    if (s > 0 && held >= s) return n;
    return CutToFrames(static_cast<std::uint64_t>(std::min(s, held)) * static_cast<std::uint64_t>(bD) /
                           static_cast<std::uint64_t>(bS),
                       d.FrameBytes());
}

std::uint32_t PcmRing::ReadConvertBits(const ByteLockGuard& held, std::uint32_t s, const PcmFormat& d,
                                       std::uint8_t* out) {
    const std::int32_t srcSample = format_.SampleBytes();
    const std::int32_t dstSample = d.SampleBytes();
    s = std::min(CutToFrames(s, format_.FrameBytes()), WholeFramesHeld());
    if (s == 0 || srcSample <= 0) return 0;
    // Two pieces across the wrap; a sample may straddle it only when the capacity is not a whole
    // number of samples, which Configure rules out.
    const std::uint32_t first = std::min(s, capacity_ - readOffset_);
    const std::uint32_t pieces[2][2] = {{readOffset_, first}, {0, s - first}};
    std::uint32_t written = 0;
    for (const auto& piece : pieces) {
        if (piece[1] == 0) continue;
        const std::uint32_t samples = piece[1] / static_cast<std::uint32_t>(srcSample);
        if (!ConvertSampleBits(d.bits, format_.bits, storage_.get() + piece[0], out + written, samples)) return 0;
        written += samples * static_cast<std::uint32_t>(dstSample);
    }
    Consume(held, s);
    return written;
}

std::uint32_t PcmRing::ReadConverted(const PcmFormat& d, void* destinationBytes, std::uint32_t n) {
    // 1.
    if (d == GetFormat()) return Read(destinationBytes, n);
    auto* destination = static_cast<std::uint8_t*>(destinationBytes);
    ByteLockGuard guard(lock_);
    if (!storage_ || !destination) return 0;
    const std::int64_t bS = format_.BytesPerSecond();
    const std::int64_t bD = d.BytesPerSecond();
    if (bS <= 0 || bD <= 0 || !CanConvert(format_, d)) return 0;
    // 2. The source bytes that make about n destination bytes, at least one frame.
    const std::int32_t srcFrame = format_.FrameBytes();
    std::uint32_t s = CutToFrames(static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(bS) /
                                      static_cast<std::uint64_t>(bD),
                                  srcFrame);
    if (s == 0) s = static_cast<std::uint32_t>(srcFrame);
    const bool sameRate = format_.rate == d.rate;
    const bool sameChannels = format_.channels == d.channels;
    // 3. Width only.
    if (sameRate && sameChannels) {
        if (static_cast<std::uint64_t>(s) / format_.SampleBytes() * d.SampleBytes() > n) {
            s = CutToFrames(static_cast<std::uint64_t>(n) / d.SampleBytes() * format_.SampleBytes(), srcFrame);
        }
        return ReadConvertBits(guard, s, d, destination);
    }
    // 4. Width, then the channels, written straight into the resampler's input, behind the frames
    // it kept from the last read (no copy of the input on every read).
    const PcmFormat widened{format_.rate, format_.channels, d.bits};
    const std::uint64_t widenedBytes = static_cast<std::uint64_t>(s) / format_.SampleBytes() * d.SampleBytes();
    if (widenedBytes > UINT32_MAX / 4) return 0;
    const std::uint64_t stagedBytes = sameChannels ? widenedBytes : widenedBytes * 2;
    std::uint32_t length = 0;
    if (sameChannels) {
        if (d.bits != -32) return 0;
        if (!resampler_) resampler_ = std::make_unique<Resampler>(resampleQuality_);
        std::uint8_t* staged = resampler_->PrepareInput(format_.rate, d.channels, d.rate,
                                                        static_cast<std::uint32_t>(stagedBytes));
        if (!staged) return 0;
        length = ReadConvertBits(guard, s, d, staged);
    } else {
        std::uint8_t* wide = scratch1_.Reserve(static_cast<std::uint32_t>(widenedBytes));
        if (!wide) return 0;
        const std::uint32_t wideLength = ReadConvertBits(guard, s, d, wide);
        if (sameRate) return ConvertChannelsToStereo(d, widened, wide, destination, wideLength);
        if (!resampler_) resampler_ = std::make_unique<Resampler>(resampleQuality_);
        std::uint8_t* staged = resampler_->PrepareInput(format_.rate, d.channels, d.rate,
                                                        static_cast<std::uint32_t>(stagedBytes));
        if (!staged) return 0;
        length = ConvertChannelsToStereo(d, widened, wide, staged, wideLength);
    }
    // 5. The rate, into float. The converter is told of the end only with the input that ends the
    // track: once told, it drains what it holds and takes no more input, so a short track already
    // in the ring whole when its end was marked would lose all but its first read.
    const bool lastInput = endOfInput_ && WholeFramesHeld() == 0;
    return resampler_->ProcessPrepared(format_.rate, d.channels, destination, d.rate, length, n, lastInput);
}
