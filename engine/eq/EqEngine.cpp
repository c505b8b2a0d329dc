#include "engine/eq/EqEngine.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kMaxSamples = 65536;
constexpr float kClipReduction = 0.95f;
constexpr float kGainClimb = 0.01f;

}  // namespace

EqEngine::EqEngine() {
    for (auto& g : bandGain_) g.store(0.0f);
    for (auto& band : coefficients_) {
        for (auto& c : band) c.store(0.0f);
    }
}

void EqEngine::SetPreamp(float gainDb) {
    const float target = EqGainFromDb(gainDb);
    target_.store(target, std::memory_order_release);
    gain_.store(target, std::memory_order_release);
    changes_.fetch_add(1, std::memory_order_acq_rel);
}

void EqEngine::SetBand(int band, float gainDb) {
    if (band < 0 || band >= kEqBandCount) return;
    const std::size_t b = static_cast<std::size_t>(band);
    const EqBandCoefficients c = DesignEqBand(kEqBandFrequencies[b], gainDb);
    for (std::size_t i = 0; i < c.size(); ++i) coefficients_[b][i].store(c[i], std::memory_order_release);
    bandGain_[b].store(gainDb, std::memory_order_release);
    changes_.fetch_add(1, std::memory_order_acq_rel);
}

void EqEngine::SetActive(bool active) {
    if (!active) resetPending_.store(true, std::memory_order_release);
    active_.store(active, std::memory_order_release);
    changes_.fetch_add(1, std::memory_order_acq_rel);
}

void EqEngine::TakePendingReset() {
    if (resetPending_.exchange(false, std::memory_order_acq_rel)) ResetState();
}

void EqEngine::SaveState(EqFilterState& out) {
    TakePendingReset();
    out = state_;
}

float EqEngine::BandGain(int band) const {
    if (band < 0 || band >= kEqBandCount) return 0.0f;
    return bandGain_[static_cast<std::size_t>(band)].load(std::memory_order_acquire);
}

EqBandCoefficients EqEngine::Coefficients(int band) const {
    EqBandCoefficients c{};
    if (band < 0 || band >= kEqBandCount) return c;
    for (std::size_t i = 0; i < c.size(); ++i) {
        c[i] = coefficients_[static_cast<std::size_t>(band)][i].load(std::memory_order_acquire);
    }
    return c;
}

void EqEngine::Process(float* samples, std::uint32_t bytes, std::int32_t channels) {
    // 1.
    const std::uint32_t count = bytes / 4;
    if (!IsActive() || !samples || (channels != 1 && channels != 2) || count > kMaxSamples) return;
    const std::uint32_t step = static_cast<std::uint32_t>(channels);
    TakePendingReset();
    // 2. The preamp and the gain reduction (the samples themselves serve as the work copy).
    const float g = gain_.load(std::memory_order_acquire);
    if (g != 1.0f) {
        for (std::uint32_t k = 0; k < count; ++k) samples[k] *= g;
    }
    // 3. The bands in series; a flat band only forgets its history.
    for (std::size_t band = 0; band < static_cast<std::size_t>(kEqBandCount); ++band) {
        float* bandState = state_.data() + band * 2 * kStateFloats;
        if (bandGain_[band].load(std::memory_order_acquire) == 0.0f) {
            std::fill_n(bandState, 2 * kStateFloats, 0.0f);
            continue;
        }
        const EqBandCoefficients c = Coefficients(static_cast<int>(band));
        for (std::uint32_t ch = 0; ch < step; ++ch) {
            float* s = bandState + ch * kStateFloats;
            float x1 = s[1], x2 = s[2], y1 = s[3], y2 = s[4];
            float x0 = s[0];
            for (std::uint32_t k = ch; k < count; k += step) {
                x0 = samples[k];
                // Each partial sum is a float of its own (no wider accumulator, no fused steps).
                float y = x0 * c[0];
                y = y + x1 * c[1];
                y = y + x2 * c[2];
                y = y + y1 * c[3];
                y = y + y2 * c[4];
                x2 = x1;
                x1 = x0;
                y2 = y1;
                y1 = y;
                samples[k] = y;
            }
            s[0] = x0;
            s[1] = x1;
            s[2] = x2;
            s[3] = y1;
            s[4] = y2;
        }
    }
    // 4. The gain for the next call; this block is clipped by the 16-bit conversion.
    float next = g;
    for (std::uint32_t k = 0; k < count; ++k) {
        if (samples[k] < -1.0f || samples[k] > 1.0f) {
            next = next * kClipReduction;
            break;
        }
    }
    const float target = target_.load(std::memory_order_acquire);
    if (next < target) next = std::min(target, next + kGainClimb);
    gain_.store(next, std::memory_order_release);
}

EqEngine& GetEqEngine() {
    static EqEngine engine;
    return engine;
}

void SetEqPreamp(float gainDb) { GetEqEngine().SetPreamp(gainDb); }
void SetEqBand(int band, float gainDb) { GetEqEngine().SetBand(band, gainDb); }
void ProcessEqualizer(float* samples, std::uint32_t bytes, std::int32_t channels) {
    GetEqEngine().Process(samples, bytes, channels);
}
void SaveEqState(EqFilterState& out) { GetEqEngine().SaveState(out); }
void RestoreEqState(const EqFilterState& in) { GetEqEngine().RestoreState(in); }
void ResetEqState() { GetEqEngine().ResetState(); }
bool IsEqActive() { return GetEqEngine().IsActive(); }
std::int32_t GetEqChangeCount() { return GetEqEngine().ChangeCount(); }
