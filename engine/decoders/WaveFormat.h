#pragma once

#include <cstdint>

// The description of the PCM a decoder delivers, laid out as the classic wave format record
// (format tag 1 is integer PCM). Decoders fill it with Decoder::SetFormat.
struct WaveFormat {
    static constexpr std::uint16_t kTagPcm = 1;

    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extraSize = 0;  // bytes of format-specific data behind the record; always 0 here
};
