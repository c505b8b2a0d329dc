#pragma once

#include <cstdint>

class InputStream;

// Header probes that tell a picture's size before the system's decoder allocates it. Each reads
// from the stream's position only what it needs and stops at the end of the stream. True, with
// the size, when the stream is of that kind and its size was found.

// GIF87a or GIF89a: the logical screen's width and height.
bool ProbeGifSize(InputStream& stream, std::uint32_t& width, std::uint32_t& height);
// PNG: the IHDR chunk's width and height, walking the chunks up to IEND.
bool ProbePngSize(InputStream& stream, std::uint32_t& width, std::uint32_t& height);
// JPEG: the first start-of-frame marker's width and height, walking the markers up to EOI.
bool ProbeJpegSize(InputStream& stream, std::uint32_t& width, std::uint32_t& height);
