#pragma once

#include <cstddef>
#include <cstdint>

// The PURE stream format: a 16-byte header ("PURE", version 16, the rate q of each channel in
// kbit/s, the frame count and the total PCM bytes), then frames of 5q + 4 bytes: a check byte
// (CRC-8 of the descrambled payload), a 16-bit scramble value, a sync byte, and the payload (the
// left channel's coded frame, then the right one's). Pure functions; any thread.
namespace pure {

constexpr std::size_t kHeaderBytes = 16;
constexpr std::uint8_t kVersion = 16;
constexpr std::uint32_t kRate = 48000;
constexpr std::uint32_t kFrameSamples = 960;
constexpr std::uint32_t kFramePcmBytes = kFrameSamples * 4;  // 16-bit stereo

struct Header {
    std::uint8_t q = 0;
    std::uint32_t frameCount = 0;
    std::uint32_t totalPcmBytes = 0;
};

// q in 32..88 in steps of 4 or 96..128 in steps of 8.
bool IsAllowedRate(std::uint32_t q);

// "PURE", version 16 and an allowed q.
bool ParseHeader(const std::uint8_t (&bytes)[kHeaderBytes], Header& header);

// Bytes of one frame on the wire, and of its payload.
inline std::uint32_t FrameBytes(std::uint32_t q) { return 5 * q + 4; }
inline std::uint32_t PayloadBytes(std::uint32_t q) { return 5 * q; }

// The sync test of a frame's first four bytes (A, V low, V high, C).
inline bool InSync(const std::uint8_t* head, std::uint32_t q) { return (head[1] ^ head[0] ^ head[3]) == q; }

// Descrambles (or scrambles: the operation is its own inverse) a payload of an even size in
// place with the frame's scramble value.
void Descramble(std::uint8_t* payload, std::size_t size, std::uint16_t scramble);

}  // namespace pure
