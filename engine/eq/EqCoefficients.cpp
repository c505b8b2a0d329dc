#include "engine/eq/EqCoefficients.h"

#include <cmath>

float EqGainFromDb(float gainDb) { return std::pow(10.0f, gainDb / 20.0f); }

EqBandCoefficients DesignEqBand(float frequency, float gainDb) {
    // Every step in float, in the cookbook's order, so that the figures do not depend on the
    // compiler's choice of wider intermediates.
    const float a = std::sqrt(EqGainFromDb(gainDb));
    const float w0 = 6.2831855f * frequency / kEqSampleRate;
    const float alpha = std::sin(w0) * 0.5f;
    const float cosW0 = std::cos(w0);
    const float a0 = 1.0f + alpha / a;
    EqBandCoefficients c;
    c[0] = (1.0f + alpha * a) / a0;
    c[1] = -2.0f * cosW0 / a0;
    c[2] = (1.0f - alpha * a) / a0;
    c[3] = 2.0f * cosW0 / a0;
    c[4] = -(1.0f - alpha / a) / a0;
    return c;
}
