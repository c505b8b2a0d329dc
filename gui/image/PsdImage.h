#pragma once

#include <cstdint>

class InputStream;
class Surface;

// The subset of Photoshop files that the loader reads (big-endian): signature "8BPS", version 1,
// 3 (RGB) or 4 (RGB and alpha) channels of depth 8 in colour mode 3, the merged image either raw
// (compression 0) or PackBits-coded (compression 1). Everything else is refused, ZIP-coded data
// included.

struct PsdHeader {
    std::uint16_t channels = 0;
    std::uint32_t height = 0;
    std::uint32_t width = 0;
};

// Reads and checks the 26-byte header at the stream's position.
bool ReadPsdHeader(InputStream& stream, PsdHeader& out);

// Expands one channel row of PackBits data from data[pos] into row (width bytes). A header byte
// n < 128 copies the next n + 1 bytes, n > 128 repeats the next byte 257 - n times; runs are cut
// at the row's end. False on the header byte 128 or when the data runs out (what was expanded
// stays).
bool UnpackBitsChannel(const std::uint8_t* data, std::size_t size, std::size_t& pos, std::uint8_t* row,
                       std::uint32_t width);

// Decodes the stream from its position into the surface. False, with the surface empty, on a bad
// or unsupported header, a size above the loader's limit (2048 x 2048 pixels), a compression
// other than 0 and 1, or raw data shorter than the picture. PackBits data that is damaged or cut
// short keeps what was decoded, and the picture counts as loaded. Nothing is read beyond what the
// picture can use, and the pixels are allocated only once the stream has shown its row counts
// (PackBits) or every plane (raw). With 4
// channels, colours of partly transparent pixels are taken back off the white that the file's
// composite was flattened onto, and the surface has alpha only when some pixel is not opaque.
// Any thread (the surface is the caller's).
bool DecodePsd(InputStream& stream, Surface& surface);
