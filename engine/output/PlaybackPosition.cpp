/*
 * Keeps the last shown position and an override flag as atomics, so a query made during a seek,
 * without an output or over a silent block repeats a steady value.
 */
#include "engine/output/PlaybackPosition.h"

#include <atomic>

#include "engine/output/DsOutput.h"
#include "engine/output/OutputDevices.h"

namespace {

std::atomic<double> gLastPosition{0.0};
std::atomic<bool> gOverride{false};

}  // namespace

void SetPositionOverride(double seconds) {
    // Position before flag: a reader that sees the flag set is then sure to see this position or a
    // later one.
    gLastPosition.store(seconds, std::memory_order_release);
    gOverride.store(true, std::memory_order_release);
}

void ClearPositionOverride() { gOverride.store(false, std::memory_order_release); }

double GetPlaybackTimeSeconds() {
    if (gOverride.load(std::memory_order_acquire) || GetOutputType() == OutputType::None) {
        return gLastPosition.load(std::memory_order_acquire);
    }
    const double t = DsGetPlayTime();
    if (t > 0) {
        gLastPosition.store(t, std::memory_order_release);
        return t;
    }
    return gLastPosition.load(std::memory_order_acquire);
}

std::int64_t GetPlaybackTimeMs() { return static_cast<std::int64_t>(GetPlaybackTimeSeconds() * 1000.0); }
