#include "engine/eq/EqMeasure.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/eq/EqEngine.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBlockFrames = kRate / 25;
constexpr int kFrames = 2 * kRate;
constexpr double kAmplitude = 0.1;
constexpr double kPi = 3.14159265358979323846;

// The amplitude of the sine at `w` radians per frame in the left channel of frames first..end,
// by a least-squares fit of a*sin + b*cos (exact for a steady sine over any window).
double FitAmplitude(const std::vector<float>& samples, double w, int first, int end) {
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    for (int n = first; n < end; ++n) {
        const double s = std::sin(w * n), c = std::cos(w * n), y = samples[static_cast<std::size_t>(n) * 2];
        ss += s * s;
        cc += c * c;
        sc += s * c;
        ys += y * s;
        yc += y * c;
    }
    const double det = ss * cc - sc * sc;
    if (det == 0) return 0;
    const double a = (ys * cc - yc * sc) / det;
    const double b = (yc * ss - ys * sc) / det;
    return std::sqrt(a * a + b * b);
}

}  // namespace

double MeasureEqGainDb(const EqPresetRow& row, float frequency) {
    auto engine = std::make_unique<EqEngine>();
    engine->SetPreamp(row[kEqBandCount]);
    for (int band = 0; band < kEqBandCount; ++band) engine->SetBand(band, row[static_cast<std::size_t>(band)]);
    engine->SetActive(true);

    const double w = 2 * kPi * frequency / kRate;
    std::vector<float> samples(static_cast<std::size_t>(kFrames) * 2);
    for (int n = 0; n < kFrames; ++n) {
        const float v = static_cast<float>(kAmplitude * std::sin(w * n));
        samples[static_cast<std::size_t>(n) * 2] = v;
        samples[static_cast<std::size_t>(n) * 2 + 1] = v;
    }
    // Block by block, each starting from the state the previous one left, as the output renders.
    EqBlockState state{};
    for (int first = 0; first < kFrames; first += kBlockFrames) {
        engine->Render(samples.data() + static_cast<std::size_t>(first) * 2, kBlockFrames * 2 * 4, 2, state,
                       state);
    }
    const double amplitude = FitAmplitude(samples, w, kRate, kFrames);
    if (amplitude <= 0) return -HUGE_VAL;
    return 20.0 * std::log10(amplitude / kAmplitude);
}
