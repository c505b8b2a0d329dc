#pragma once

#include <cstdint>
#include <cstdlib>

// The layout of interleaved PCM: `bits` 8 (unsigned), 16, 24 or 32 for little-endian signed
// integer samples, -32 for 32-bit float and -64 for 64-bit float. Plain value; any thread.
struct PcmFormat {
    std::int32_t rate = 0;      // Hz
    std::int32_t channels = 0;
    std::int32_t bits = 0;

    constexpr std::int32_t SampleBytes() const { return (bits < 0 ? -bits : bits) / 8; }
    constexpr std::int32_t FrameBytes() const { return SampleBytes() * channels; }
    // 0 for an empty or negative format. 64-bit: a damaged header's rate must not wrap.
    constexpr std::int64_t BytesPerSecond() const {
        if (rate <= 0 || channels <= 0 || bits == 0) return 0;
        return static_cast<std::int64_t>(SampleBytes()) * channels * rate;
    }
    constexpr bool IsFloat() const { return bits < 0; }
    bool operator==(const PcmFormat&) const = default;
};

// What every output device opens with: 48000 Hz, stereo, 16-bit.
inline constexpr PcmFormat GetOutputFormat() { return PcmFormat{48000, 2, 16}; }

// The mixing ring's format: the output's rate and channels in 32-bit float.
inline constexpr PcmFormat GetMixFormat() { return PcmFormat{GetOutputFormat().rate, GetOutputFormat().channels, -32}; }
