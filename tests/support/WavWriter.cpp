/*
 * Builds WAV files in memory as byte strings. MakeSamples turns a seed into sample bytes and
 * MakeWav wraps given bytes in a header and chunks; both read the same WavOptions, but MakeWav
 * does not compare the bytes with them. Integers are written low byte first by shifting, while
 * float samples are copied as the machine holds them.
 */
#include "tests/support/WavWriter.h"

#include <cmath>
#include <cstring>

namespace {

void PutU16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void PutU32(std::string& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// Cuts or pads the id to four characters, so "abc" becomes "abc ". The size leaves the pad byte
// out: three bytes of data are announced as 3 and take up four. `sizeField` changes only the
// announced number, not what is written.
void PutChunk(std::string& out, std::string_view id, std::string_view data, std::optional<std::uint32_t> sizeField = {}) {
    out.append(id.substr(0, 4));
    for (std::size_t i = id.size(); i < 4; ++i) out.push_back(' ');
    PutU32(out, sizeField ? *sizeField : static_cast<std::uint32_t>(data.size()));
    out.append(data);
    if (data.size() & 1) out.push_back('\0');
}

std::string FormatRecord(const WavOptions& o) {
    const std::uint32_t size = o.fmtSize ? o.fmtSize : (o.extensible ? 40 : 16);
    const std::uint16_t tag = o.formatTag ? *o.formatTag : (o.extensible ? 0xFFFE : (o.isFloat ? 3 : 1));
    const std::uint16_t align = o.blockAlign ? *o.blockAlign : static_cast<std::uint16_t>(o.FrameBytes());
    std::string f;
    PutU16(f, tag);
    PutU16(f, o.channels);
    PutU32(f, o.rate);
    // The byte rate follows an overridden block alignment too: 44100 with an alignment of 4 gives
    // 176400.
    PutU32(f, o.rate * align);
    PutU16(f, align);
    PutU16(f, o.bitsField ? *o.bitsField : o.bits);
    if (o.extensible) {
        // The bytes that follow this field: 2 for the valid bits, 4 for the mask and 16 for the
        // GUID. With the 16 before it and its own 2 that makes the record's 40.
        PutU16(f, 22);
        PutU16(f, o.validBits ? o.validBits : o.bits);
        PutU32(f, o.channelMask);
        // KSDATAFORMAT_SUBTYPE_PCM / _IEEE_FLOAT: {0000000x-0000-0010-8000-00AA00389B71}
        PutU32(f, o.isFloat ? 3 : 1);
        const unsigned char tail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        f.append(reinterpret_cast<const char*>(tail), sizeof tail);
    }
    f.resize(size, '\0');  // 14 cuts the bits field off; 18 and more add zeros
    return f;
}

}  // namespace

std::string MakeWav(const WavOptions& o, std::string_view samples) {
    std::string body = "WAVE";
    for (const WavChunk& c : o.chunksBeforeFmt) PutChunk(body, c.id, c.data);
    PutChunk(body, "fmt ", FormatRecord(o));
    for (const WavChunk& c : o.chunksBeforeData) PutChunk(body, c.id, c.data);
    PutChunk(body, "data", samples, o.dataSizeField);
    for (const WavChunk& c : o.chunksAfterData) PutChunk(body, c.id, c.data);
    std::string out = "RIFF";
    // The size counts "WAVE" and the chunks with their pad bytes, but not the eight bytes in
    // front. Four sample bytes behind a 16-byte format record give 4 + 24 + 12 = 40, in a file of
    // 48 bytes.
    PutU32(out, o.riffSizeField ? *o.riffSizeField : static_cast<std::uint32_t>(body.size()));
    return out + body;
}

std::string MakeSamples(const WavOptions& o, std::uint32_t frames, std::uint32_t seed) {
    std::string out;
    out.reserve(static_cast<std::size_t>(frames) * o.FrameBytes());
    std::uint32_t noise = seed * 2654435761u + 1;
    for (std::uint32_t i = 0; i < frames; ++i) {
        for (std::uint32_t ch = 0; ch < o.channels; ++ch) {
            // One step for each sample of each channel; unsigned arithmetic wraps, so a seed gives
            // the same sequence each time.
            noise = noise * 1664525u + 1013904223u;
            // The first channel gets 220 Hz, the second 440 Hz and so on. A rate of 0 counts as
            // 44100 here, which avoids a division by zero.
            const double tone = std::sin(2.0 * M_PI * (220.0 * (ch + 1)) * i / (o.rate ? o.rate : 44100));
            // The upper 24 bits become a fraction from 0 up to 1, then noise within -0.01 .. 0.01.
            const double jitter = (static_cast<double>(noise >> 8) / 16777216.0 - 0.5) * 0.02;
            const double x = 0.7 * tone + jitter;  // within -0.72 .. 0.72
            if (o.isFloat) {
                // Each depth other than 64 writes four bytes, so FrameBytes agrees with the output
                // only for 32 and 64.
                if (o.bits == 64) {
                    const double v = x;
                    out.append(reinterpret_cast<const char*>(&v), 8);
                } else {
                    const float v = static_cast<float>(x);
                    out.append(reinterpret_cast<const char*>(&v), 4);
                }
                continue;
            }
            const int bits = o.bits;
            // The largest positive sample, 32767 for 16 bits. The 64-bit shift leaves room for a
            // depth of 32.
            const std::int64_t full = (std::int64_t{1} << (bits - 1)) - 1;
            std::int64_t v = static_cast<std::int64_t>(std::llround(x * static_cast<double>(full)));
            if (bits == 8) v += 128;  // 8-bit WAV samples are unsigned
            // Writes the two's complement low byte first: -2 in 16 bits becomes FE FF.
            for (int b = 0; b < bits / 8; ++b) out.push_back(static_cast<char>((v >> (8 * b)) & 0xFF));
        }
    }
    return out;
}

std::string MakeWavWithFrames(const WavOptions& o, std::uint32_t frames, std::uint32_t seed) {
    return MakeWav(o, MakeSamples(o, frames, seed));
}

std::vector<std::int16_t> Int16Samples(std::string_view bytes) {
    std::vector<std::int16_t> out(bytes.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Without the step through uint8_t a negative char would spread its sign over the high
        // byte: 80 01 has to give 0x0180, which is 384.
        out[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                           (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
    }
    return out;
}

std::string MakeConstantWav(std::int16_t value, std::uint32_t seconds) {
    WavOptions o;
    o.rate = 48000;
    // Two samples for each frame, matching the default two channels of 16 bits: a second is 96000
    // samples or 192000 bytes.
    const std::size_t samples = std::size_t{48000} * seconds * 2;
    std::string data;
    data.reserve(samples * 2);
    for (std::size_t i = 0; i < samples; ++i) {
        data.push_back(static_cast<char>(value & 0xFF));
        data.push_back(static_cast<char>((value >> 8) & 0xFF));
    }
    return MakeWav(o, data);
}
