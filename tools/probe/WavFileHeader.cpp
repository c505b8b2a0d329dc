/*
 * Lays out a WAV header field by field, low byte first whatever the host's byte order, and
 * supplies the playback format.
 */
#include "tools/probe/WavFileHeader.h"

#include <cstring>

namespace {

void Put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t v) {
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}

}  // namespace

void WriteWavFileHeader(std::uint8_t (&h)[44], const WaveFormat& f, std::uint64_t dataBytes) {
    // The RIFF size is 36 + data, so the cap of 4294967259 makes that sum exactly 0xFFFFFFFF
    // instead of wrapping round.
    const std::uint32_t data =
        dataBytes > 0xFFFFFFFFull - 36 ? 0xFFFFFFFFu - 36 : static_cast<std::uint32_t>(dataBytes);
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, 36 + data);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    // A format whose tag is 0 is written as PCM.
    Put16(h + 20, f.formatTag ? f.formatTag : WaveFormat::kTagPcm);
    Put16(h + 22, f.channels);
    Put32(h + 24, f.samplesPerSec);
    Put32(h + 28, f.avgBytesPerSec);
    Put16(h + 32, f.blockAlign);
    Put16(h + 34, f.bitsPerSample);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, data);
}

WaveFormat PlayedPcmFormat() {
    WaveFormat f;
    f.formatTag = WaveFormat::kTagPcm;
    f.channels = 2;
    f.samplesPerSec = 48000;
    f.bitsPerSample = 16;
    // 2 channels of 2 bytes make 4 bytes a frame, hence 192000 bytes a second.
    f.blockAlign = 4;
    f.avgBytesPerSec = 48000 * 4;
    return f;
}
