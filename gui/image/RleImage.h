#pragma once

#include <cstdint>

class InputStream;
class Surface;

// The skin's run-length format (little-endian): magic 0xF1454C52 ("RLE" and F1), width, height,
// flags (bit 0: the alpha bytes mean something), then control bytes c, n = (c & 63) + 1:
//   00-3F  n transparent black pixels        40-7F  n pixels of 4 bytes (B, G, R, A)
//   80-BF  n pixels of 3 bytes, alpha 255    C0-FE  one 4-byte pixel repeated n times
//   FF     end of image
// Pixels fill the rows left to right, top row first; those past the last row are dropped and
// those the stream does not reach stay 0.

inline constexpr std::uint32_t kRleMagic = 0xF1454C52u;

struct RleHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t flags = 0;
};

// Reads the 16-byte header at the stream's position; false on a short header or a wrong magic.
bool ReadRleHeader(InputStream& stream, RleHeader& out);

// Decodes the stream from its position into the surface. False, with the surface empty, on a bad
// header, a size that is not positive or above the loader's limit (2048 x 2048 pixels), or a
// stream that ends before its 0xFF. Reads at most the stream's bytes; never allocates more than
// the picture. Any thread (the surface is the caller's).
bool DecodeRle(InputStream& stream, Surface& surface);
