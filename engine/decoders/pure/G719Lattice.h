#pragma once

// The lattice vector dequantisation of the G.719 codec: the 8-dimensional lattice D8, indexed
// with 2 to 9 bits per coefficient, and the 256-vector codebook of one bit per coefficient. The
// results are the normalised coefficients in the codec's fixed-point scale, computed in its
// integer steps. Pure functions; any thread.
namespace g719 {

// The lattice point of the eight indices at `index` (each `bits` bits, 2..9) as normalised
// coefficients.
void DequantiseLattice(const int* index, int bits, int (&out)[8]);

// The normalised coefficients of vector `index` (0..255) of the one-bit codebook; a vector of
// the 16 single-pulse ones right after a vector of the first 128 is taken as flat (`flat`).
void DequantiseLowRate(int index, bool flat, int (&out)[8]);

}  // namespace g719
