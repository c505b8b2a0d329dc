#pragma once

#include "engine/decoders/pure/G719BitReader.h"
#include "engine/decoders/pure/G719Tables.h"

// The spectrum of one good G.719 frame: norms, bit allocation, lattice indices, the bands coded
// with the bits left over, noise filling and, for a transient frame, the split into its four
// short blocks. Pure functions; any thread.
namespace g719 {

// Decodes the spectrum that follows the transient bit, with `budget` bits for it (the frame's
// bits less 3 for a stationary frame, less 1 for a transient one). Gives the 960 coefficients of
// the inverse transform: a stationary frame's 800 coded ones and zeros above them; a transient
// frame's four blocks of 240 (200 coded ones each, then zeros).
void DecodeSpectrum(BitReader& reader, int budget, bool transient, float (&coefficients)[kFrameLength]);

}  // namespace g719
