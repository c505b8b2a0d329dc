#pragma once

#include <cstdint>

// The two row passes of the bilinear stretch. Positions are 16.16 fixed point held in 64 bits;
// lastColumn is the index of the source row's last pixel (the pixel right of it is itself).
// A position past lastColumn reads lastColumn, so no pass reads outside its row.

// d[i] from source pixel x >> 16 and its right neighbour, x = x0 + i * step, f = (x >> 8) & 255:
// each colour channel (W[f] * p0 + V[f] * p1) >> 7; the alpha byte becomes 0.
void ScaleRow(std::uint32_t* d, std::int32_t n, const std::uint32_t* row, std::int32_t lastColumn,
              std::int64_t x0, std::int64_t step);

// Nothing when fy is 0; else d[i] = mix(d[i], ScaleRow of the next row at i, V[fy]).
void BlendNextRow(std::uint32_t* d, std::int32_t n, const std::uint32_t* nextRow, std::int32_t lastColumn,
                  std::int64_t x0, std::int64_t step, std::uint32_t fy);

// The same two passes carrying the alpha byte too, with exact weights (f/256, fy/256) so that an
// opaque area stays opaque; the colour bytes are as above. Only for fitting pictures that have
// alpha into a box: the surface operations drop alpha.
void ScaleRowWithAlpha(std::uint32_t* d, std::int32_t n, const std::uint32_t* row, std::int32_t lastColumn,
                       std::int64_t x0, std::int64_t step);
void BlendNextRowWithAlpha(std::uint32_t* d, std::int32_t n, const std::uint32_t* nextRow,
                           std::int32_t lastColumn, std::int64_t x0, std::int64_t step, std::uint32_t fy);
