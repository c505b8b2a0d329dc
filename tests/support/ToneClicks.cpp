/*
 * Finds the sample where a steady tone breaks most sharply, by checking each sample against its
 * two neighbours, and formats the spot for a test message.
 */
#include "tests/support/ToneClicks.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

ToneClick FindToneClick(const std::vector<std::int16_t>& samples, double hz, std::size_t fromFrame,
                        std::size_t toFrame, int channels, double rate) {
    ToneClick most;
    if (channels <= 0) return most;
    const std::size_t step = static_cast<std::size_t>(channels);
    const std::size_t frames = samples.size() / step;
    // At 12000 Hz and a rate of 48000, k is 2 and the residue is simply before + after: 1000, 0,
    // -1000 gives 0, while a tone cut off as 1000, 0, 0 gives 1000.
    const double k = 2.0 - 2.0 * std::cos(2.0 * std::numbers::pi * hz / rate);
    const std::size_t first = std::max<std::size_t>(fromFrame, 1);
    // Stops before the last frame because n + 1 is read: ten frames give n from 1 to 8. The test
    // for zero keeps the unsigned subtraction from wrapping.
    const std::size_t end = std::min(toFrame, frames > 0 ? frames - 1 : 0);
    for (std::size_t n = first; n < end; ++n) {
        for (std::size_t c = 0; c < step; ++c) {
            const double before = samples[(n - 1) * step + c];
            const double x = samples[n * step + c];
            const double after = samples[(n + 1) * step + c];
            const double e = std::abs(after - 2.0 * x + before + k * x);
            // The strict comparison keeps the earliest of equal residues.
            if (e > most.size) most = {e, n, static_cast<int>(c)};
        }
    }
    return most;
}

std::string DescribeToneClick(const std::vector<std::int16_t>& samples, const ToneClick& click,
                              int channels) {
    std::ostringstream out;
    out << "size " << click.size << " at frame " << click.frame << " (channel " << click.channel << "):";
    const std::size_t step = static_cast<std::size_t>(channels > 0 ? channels : 1);
    // Up to four frames on either side are shown; near the start this clamps to 0 instead of
    // wrapping.
    const std::size_t from = click.frame >= 4 ? click.frame - 4 : 0;
    for (std::size_t n = from;
         n <= click.frame + 4 && n * step + static_cast<std::size_t>(click.channel) < samples.size(); ++n) {
        out << (n == from ? " " : ", ") << samples[n * step + static_cast<std::size_t>(click.channel)];
    }
    return out.str();
}
