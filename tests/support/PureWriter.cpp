/*
 * Builds a whole PURE stream in memory: one header, then for each frame the two channels' halves
 * joined, checked, scrambled and appended. ChannelFrames cuts out frame ranges that can serve as
 * its input.
 */
#include "tests/support/PureWriter.h"

#include <vector>

#include "core/text/Crc8.h"
#include "engine/decoders/pure/PureFormat.h"

std::string MakePureStream(std::uint8_t q, const std::string& left, const std::string& right,
                           std::uint32_t totalPcmBytes) {
    const std::size_t half = pure::PayloadBytes(q) / 2;
    // The left channel alone sets the frame count, and a partial last frame is dropped; where the
    // right one is shorter, zeros fill in.
    const std::uint32_t frames = static_cast<std::uint32_t>(left.size() / half);
    if (totalPcmBytes == 0) totalPcmBytes = frames * pure::kFramePcmBytes;
    std::string s = "PURE";
    s += static_cast<char>(pure::kVersion);
    s += static_cast<char>(q);
    for (const std::uint32_t v : {frames, totalPcmBytes})
        for (int b = 0; b < 4; ++b) s += static_cast<char>(v >> (8 * b));
    s += std::string(2, '\0');
    std::vector<std::uint8_t> payload(pure::PayloadBytes(q));
    for (std::uint32_t n = 0; n < frames; ++n) {
        for (std::size_t i = 0; i < half; ++i) {
            payload[i] = static_cast<std::uint8_t>(left[n * half + i]);
            payload[half + i] =
                n * half + i < right.size() ? static_cast<std::uint8_t>(right[n * half + i]) : 0;
        }
        // Taken before scrambling, so it covers the plain payload; Descramble then changes the
        // buffer in place.
        const std::uint8_t a = Crc8(payload.data(), payload.size());
        // Frame 0 gets 0x1234 and frame 1 gets 0x1605; the 16-bit value wraps in long streams.
        const auto v = static_cast<std::uint16_t>(0x1234 + n * 977);
        pure::Descramble(payload.data(), payload.size(), v);  // scrambling is the same operation
        const auto c = static_cast<std::uint8_t>((v & 0xFF) ^ a ^ q);
        s += static_cast<char>(a);
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>(v >> 8);
        s += static_cast<char>(c);
        s.append(reinterpret_cast<const char*>(payload.data()), payload.size());
    }
    return s;
}

std::string ChannelFrames(const std::string& frames, std::uint8_t q, std::size_t first, std::size_t count) {
    const std::size_t bytes = pure::PayloadBytes(q) / 2;
    return frames.substr(first * bytes, count * bytes);
}
