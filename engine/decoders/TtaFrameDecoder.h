#pragma once

#include <cstddef>
#include <cstdint>

// The TTA1 ("True Audio") format's pieces that need no I/O: the 22-byte header and the decoding
// of one frame from its bytes. Pure functions; any thread.
namespace tta {

constexpr std::size_t kHeaderBytes = 22;

struct Header {
    std::uint16_t format = 0;  // 1 integer PCM, 2 encrypted, 3 float
    std::uint16_t channels = 0;
    std::uint16_t bits = 0;
    std::uint32_t rate = 0;
    std::uint32_t dataLength = 0;  // samples per channel

    std::uint32_t ByteDepth() const { return (bits + 7u) / 8u; }
    // Samples per channel of a full frame: 256/245 of a second.
    std::uint64_t FrameLength() const { return static_cast<std::uint64_t>(rate) * 256 / 245; }
    std::uint64_t FrameCount() const;
    // Samples per channel in frame `index` (the last one holds the remainder).
    std::uint32_t SamplesInFrame(std::uint64_t index) const;
};

enum class HeaderResult { kOk, kNotTta, kBadCrc, kUnsupported };

// Reads the header: its magic "TTA1" and CRC32, and values this decoder can play (integer PCM,
// 8 to 24 bits, 1 to 8 channels, a rate of 1 to 1,000,000 Hz).
HeaderResult ParseHeader(const std::uint8_t (&bytes)[kHeaderBytes], Header& header);

// The reflected CRC-32 of the bytes (as zlib computes it).
std::uint32_t Crc32(const std::uint8_t* data, std::size_t length);

// The machine code that decodes the samples: the best one the processor runs, or the baseline
// of the build's target (for tests: both give the same samples).
enum class Kernel { kBest, kBaseline };

// Decodes one frame: `data` holds the coded frame followed by its 4-byte CRC32, `size` bytes in
// all. Writes samples x channels values to `out`, interleaved. False when the CRC does not match
// or the bits run out before the samples do (the output is then unspecified).
bool DecodeFrame(const Header& header, const std::uint8_t* data, std::size_t size, std::uint32_t samples,
                 std::int32_t* out, Kernel kernel = Kernel::kBest);

// Decodes one frame whose size is not known (a seek table entry that disagrees with the frame):
// `data` holds `available` bytes from the frame's start, the frame and its CRC32 among them.
// Gives the frame's size with its CRC (the bytes its samples take, to the byte, then 4), or 0
// when the samples do not come out of the bytes or the 4 bytes behind them are not their CRC32.
std::size_t DecodeFrameOfOwnLength(const Header& header, const std::uint8_t* data, std::size_t available,
                                   std::uint32_t samples, std::int32_t* out, Kernel kernel = Kernel::kBest);

}  // namespace tta
