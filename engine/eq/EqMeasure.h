#pragma once

#include "engine/eq/EqPresets.h"

// What the equaliser does to a steady sine: the gain in dB that the per-block processing (40 ms
// blocks of stereo at 48000 Hz, the filter state carried from block to block as the output thread
// carries it) gives a 2 s sine of amplitude 0.1 at `frequency` Hz, with the row's ten band gains
// and preamp. The amplitude is fitted over the last second, when the filters have settled. Runs a
// private equaliser of its own; any thread.
double MeasureEqGainDb(const EqPresetRow& row, float frequency);
