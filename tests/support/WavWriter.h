#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// RIFF WAVE files for tests, byte by byte: any rate, channel count and depth (8-, 16-, 24- and
// 32-bit integer, 32- and 64-bit float), the extensible format record, chunks of any kind and
// size anywhere around "fmt " and "data", and header fields that claim something else than the
// file holds.

struct WavChunk {
    std::string id;    // four characters
    std::string data;  // an odd size gets its pad byte
};

struct WavOptions {
    std::uint32_t rate = 44100;
    std::uint16_t channels = 2;
    std::uint16_t bits = 16;          // 8, 16, 24, 32; with isFloat 32 or 64
    bool isFloat = false;
    bool extensible = false;          // format tag 0xFFFE with the PCM or float sub-format GUID
    std::uint32_t channelMask = 0;    // of the extensible record
    std::uint16_t validBits = 0;      // of the extensible record; 0: bits
    // Size of the "fmt " chunk: 14 (no bits field), 16, 18 (a zero extra-size field) or more
    // (zeros behind); the extensible record needs 40. 0 chooses 16, or 40 when extensible.
    std::uint32_t fmtSize = 0;
    std::optional<std::uint16_t> formatTag;   // overrides the tag
    std::optional<std::uint16_t> blockAlign;  // overrides channels x bytes per sample
    std::optional<std::uint16_t> bitsField;   // overrides the bits-per-sample field
    std::vector<WavChunk> chunksBeforeFmt;    // between "WAVE" and "fmt "
    std::vector<WavChunk> chunksBeforeData;
    std::vector<WavChunk> chunksAfterData;
    std::optional<std::uint32_t> dataSizeField;  // claims another size than the samples
    std::optional<std::uint32_t> riffSizeField;

    std::uint32_t SampleBytes() const { return bits / 8u; }
    std::uint32_t FrameBytes() const { return SampleBytes() * channels; }
};

// The whole file around the given sample bytes.
std::string MakeWav(const WavOptions& options, std::string_view samples);

// `frames` frames of varied, reproducible samples in the options' format (a different tone per
// channel with a little noise; 8-bit samples are unsigned, float samples lie within -1..1).
std::string MakeSamples(const WavOptions& options, std::uint32_t frames, std::uint32_t seed = 1);

// Little-endian 16-bit samples read back from bytes (a last odd byte is left out).
std::vector<std::int16_t> Int16Samples(std::string_view bytes);

// MakeWav of MakeSamples.
std::string MakeWavWithFrames(const WavOptions& options, std::uint32_t frames, std::uint32_t seed = 1);

// `seconds` of stereo 16-bit PCM at 48 kHz with every sample `value`: what a file device receives
// of it is that value (at full volume) or silence, so a test can tell which file plays.
std::string MakeConstantWav(std::int16_t value, std::uint32_t seconds = 30);
