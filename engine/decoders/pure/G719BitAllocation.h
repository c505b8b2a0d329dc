#pragma once

#include "engine/decoders/pure/G719Tables.h"

// The bit allocation of the G.719 codec, in the integer steps of the standard so that the decoder
// gives each band exactly the bits the encoder gave it. Pure functions; any thread.
namespace g719 {

// The weighted norms that the allocation ranks the bands by, from the norms in log2 steps
// (`normLog2`, one per band).
void WeightNorms(const int (&normLog2)[kBands], bool transient, int (&weighted)[kBands]);

// Bits per coefficient (0..9) of each band for a budget of `bits`: the first `bandCount` bands
// compete (36 or 44), ranked by `weighted` (changed). `order` receives the bands from the most to
// the least important; `perBand` the allocation (bands not competing get 0).
void AllocateBits(int (&weighted)[kBands], int bandCount, int bits, int (&order)[kBands],
                  int (&perBand)[kBands]);

}  // namespace g719
