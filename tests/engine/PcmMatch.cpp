/*
 * Finds how far one PCM signal lags another by trying each lag from -maxLag to maxLag on the first
 * channel and keeping the highest normalised correlation.
 */
#include "tests/engine/PcmMatch.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

std::vector<double> FirstChannel(const std::string& pcm, int channels) {
    const std::size_t frames = pcm.size() / 2 / static_cast<std::size_t>(channels);
    std::vector<double> out(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        std::int16_t v = 0;
        std::memcpy(&v, pcm.data() + i * 2 * channels, 2);
        out[i] = v;
    }
    return out;
}

}  // namespace

PcmMatch MatchPcm16(const std::string& a, const std::string& b, int channels, int maxLag) {
    const std::vector<double> x = FirstChannel(a, channels), y = FirstChannel(b, channels);
    PcmMatch best;
    // Below the range of a correlation (-1 to 1), so the first lag tried replaces it; on a tie the
    // earlier lag stays.
    best.correlation = -2;
    const long margin = maxLag;
    // A window of at most 16,384 frames at the start (behind the margin) is enough to tell.
    long n = static_cast<long>(std::min(x.size(), y.size())) - 2 * margin;
    // Both ends keep maxLag frames spare so that i + lag stays inside x: with maxLag 3000, 6000
    // frames or fewer give the zeroed result.
    if (n <= 0) return PcmMatch{};
    n = std::min(n, 16384L);
    auto at = [&](int lag, double& xx, double& yy) {
        double xy = 0;
        xx = yy = 0;
        for (long i = margin; i < margin + n; ++i) {
            const double p = x[static_cast<std::size_t>(i + lag)], q = y[static_cast<std::size_t>(i)];
            xy += p * q;
            xx += p * p;
            yy += q * q;
        }
        // The 1e-9 keeps silence from dividing by zero; its correlation is then 0.
        return xy / std::sqrt(xx * yy + 1e-9);
    };
    for (int lag = -maxLag; lag <= maxLag; ++lag) {
        double xx = 0, yy = 0;
        const double c = at(lag, xx, yy);
        if (c > best.correlation) best = PcmMatch{lag, c, std::sqrt(xx / (yy + 1e-9))};
    }
    return best;
}
