#include "engine/eq/EqEngine.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace {

constexpr std::uint32_t kMaxSamples = 65536;
constexpr float kClipReduction = 0.95f;
constexpr float kGainClimb = 0.01f;
constexpr std::size_t kStateFloats = 5;

// A settings snapshot read across a change is read again, at most this many times (a setter
// writes a handful of values); after that the mixed one serves, and the change counter has the
// block rendered again anyway.
constexpr int kSnapshotTries = 64;

// A flat band (and a switched-off equaliser) passes its input unchanged: its history becomes
// what a filter that passes everything would remember of the block, so that a filter put in its
// place goes on from the sound instead of from silence.
void KeepPassThroughHistory(float* s, const float* samples, std::uint32_t frames, std::uint32_t step,
                            std::uint32_t channel, float scale) {
    if (frames == 0) return;
    const float last = samples[(frames - 1) * step + channel] * scale;
    const float before = frames >= 2 ? samples[(frames - 2) * step + channel] * scale : s[1];
    s[0] = last;
    s[1] = last;
    s[2] = before;
    s[3] = last;
    s[4] = before;
}

// One block with one state's settings, in place: the gain, the bands in series, then the gain for
// the next block.
void RunBlock(EqBlockState& state, float* samples, std::uint32_t count, std::uint32_t step) {
    const EqBlockSettings& settings = state.settings;
    const std::uint32_t frames = count / step;
    if (!settings.active) {
        // Switched off: the sound passes; the filters remember it as it would reach them.
        for (std::size_t band = 0; band < kEqStateBands; ++band) {
            for (std::uint32_t ch = 0; ch < step; ++ch) {
                KeepPassThroughHistory(state.filter.data() + (band * 2 + ch) * kStateFloats, samples, frames,
                                       step, ch, settings.preampTarget);
            }
        }
        state.gain = state.heldGain = settings.preampTarget;
        return;
    }
    // 2. The preamp and the gain reduction (the samples themselves serve as the work copy), moving
    // across the block from the value the block before ended with.
    const float from = state.heldGain;
    const float to = state.gain;
    if (from == to) {
        if (to != 1.0f) {
            for (std::uint32_t k = 0; k < count; ++k) samples[k] *= to;
        }
    } else {
        const float slope = (to - from) / static_cast<float>(frames);
        for (std::uint32_t n = 0; n < frames; ++n) {
            const float g = n + 1 == frames ? to : from + slope * static_cast<float>(n + 1);
            for (std::uint32_t ch = 0; ch < step; ++ch) samples[n * step + ch] *= g;
        }
    }
    // 3. The bands in series; a flat band passes the sound and remembers it.
    for (std::size_t band = 0; band < kEqStateBands; ++band) {
        float* bandState = state.filter.data() + band * 2 * kStateFloats;
        if (settings.bandGain[band] == 0.0f) {
            for (std::uint32_t ch = 0; ch < step; ++ch) {
                KeepPassThroughHistory(bandState + ch * kStateFloats, samples, frames, step, ch, 1.0f);
            }
            continue;
        }
        const EqBandCoefficients& c = settings.coefficients[band];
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
    // 4. The gain for the next block; this one is clipped by the 16-bit conversion.
    float next = to;
    for (std::uint32_t k = 0; k < count; ++k) {
        if (samples[k] < -1.0f || samples[k] > 1.0f) {
            next = next * kClipReduction;
            break;
        }
    }
    if (next < settings.preampTarget) next = std::min(settings.preampTarget, next + kGainClimb);
    state.heldGain = to;
    state.gain = next;
}

}  // namespace

EqEngine::EqEngine() {
    for (auto& g : bandGain_) g.store(0.0f);
    for (auto& band : coefficients_) {
        for (auto& c : band) c.store(0.0f);
    }
}

void EqEngine::BeginChange() { sequence_.fetch_add(1, std::memory_order_acq_rel); }

void EqEngine::EndChange() {
    sequence_.fetch_add(1, std::memory_order_release);
    changes_.fetch_add(1, std::memory_order_acq_rel);
}

void EqEngine::SetPreamp(float gainDb) {
    BeginChange();
    target_.store(EqGainFromDb(gainDb), std::memory_order_release);
    EndChange();
}

void EqEngine::SetBand(int band, float gainDb) {
    if (band < 0 || band >= kEqBandCount) return;
    const std::size_t b = static_cast<std::size_t>(band);
    const EqBandCoefficients c = DesignEqBand(kEqBandFrequencies[b], gainDb);
    BeginChange();
    for (std::size_t i = 0; i < c.size(); ++i) coefficients_[b][i].store(c[i], std::memory_order_release);
    bandGain_[b].store(gainDb, std::memory_order_release);
    EndChange();
}

void EqEngine::SetActive(bool active) {
    BeginChange();
    active_.store(active, std::memory_order_release);
    EndChange();
}

float EqEngine::Gain() const {
    const float target = PreampTarget();
    const bool continues =
        running_.valid && running_.settings.active && running_.settings.preampTarget == target;
    return continues ? running_.gain : target;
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

EqBlockSettings EqEngine::Settings() const {
    EqBlockSettings s;
    for (int attempt = 0; attempt < kSnapshotTries; ++attempt) {
        const std::uint32_t before = sequence_.load(std::memory_order_acquire);
        s.active = active_.load(std::memory_order_acquire);
        s.preampTarget = target_.load(std::memory_order_acquire);
        for (std::size_t b = 0; b < kEqStateBands; ++b) {
            s.bandGain[b] = bandGain_[b].load(std::memory_order_acquire);
            for (std::size_t i = 0; i < 5; ++i)
                s.coefficients[b][i] = coefficients_[b][i].load(std::memory_order_acquire);
        }
        if ((before & 1u) == 0 && sequence_.load(std::memory_order_acquire) == before) break;
        std::this_thread::yield();
    }
    return s;
}

void EqEngine::Process(float* samples, std::uint32_t bytes, std::int32_t channels,
                       const EqPreviousBlock& previous) {
    // 1.
    const std::uint32_t count = bytes / 4;
    if (!samples || (channels != 1 && channels != 2) || count > kMaxSamples) return;
    const std::uint32_t step = static_cast<std::uint32_t>(channels);
    const std::uint32_t frames = count / step;
    if (frames == 0) return;
    const EqBlockSettings now = Settings();
    // Nothing filtered before: the settings start from rest.
    if (!running_.valid) {
        running_ = EqBlockState{};
        running_.valid = true;
        running_.settings = now;
        running_.gain = running_.heldGain = now.preampTarget;
    }
    // The same settings, or the equaliser off before and after (the sound passes either way).
    if (running_.settings == now || (!running_.settings.active && !now.active)) {
        running_.settings = now;
        RunBlock(running_, samples, count, step);
        return;
    }
    // The settings changed. The new way keeps the gain reduction where it was, unless the preamp
    // changed or the equaliser was off; then it starts at the preamp.
    EqBlockState next = running_;
    const bool sameGain =
        running_.settings.active && now.active && running_.settings.preampTarget == now.preampTarget;
    next.settings = now;
    if (!sameGain) next.gain = next.heldGain = now.preampTarget;
    // Its filters are brought up to the sound: run over the block before, from the state that
    // block started from (silence when nothing came before it), their history is what they would
    // have made of it. Without it at hand they go on from the old filters' history.
    if (previous.samples) {
        EqBlockState warm;
        if (previous.start && previous.start->valid) warm = *previous.start;
        warm.valid = true;
        warm.settings = now;
        warm.gain = warm.heldGain = next.heldGain;
        warmUp_.resize(count);
        for (std::uint32_t k = 0; k < count; ++k) warmUp_[k] = previous.samples[k] * previous.gain;
        RunBlock(warm, warmUp_.data(), count, step);
        next.filter = warm.filter;
    }
    // The old way from the state the block before left, and the crossfade: a raised cosine, which
    // leaves and reaches each way without a bend.
    oldWay_.assign(samples, samples + count);
    RunBlock(running_, oldWay_.data(), count, step);
    RunBlock(next, samples, count, step);
    const double pi = 3.14159265358979323846;
    for (std::uint32_t n = 0; n < frames; ++n) {
        const float w =
            n + 1 == frames
                ? 1.0f
                : static_cast<float>(0.5 - 0.5 * std::cos(pi * (n + 1) / static_cast<double>(frames)));
        for (std::uint32_t ch = 0; ch < step; ++ch) {
            const std::size_t k = static_cast<std::size_t>(n) * step + ch;
            samples[k] = oldWay_[k] * (1.0f - w) + samples[k] * w;
        }
    }
    running_ = next;
}

void EqEngine::Render(float* samples, std::uint32_t bytes, std::int32_t channels, const EqBlockState& before,
                      EqBlockState& after, const EqPreviousBlock& previous) {
    RestoreState(before);
    Process(samples, bytes, channels, previous);
    SaveState(after);
}

EqEngine& GetEqEngine() {
    static EqEngine engine;
    return engine;
}

void SetEqPreamp(float gainDb) { GetEqEngine().SetPreamp(gainDb); }
void SetEqBand(int band, float gainDb) { GetEqEngine().SetBand(band, gainDb); }
void RenderEqualizer(float* samples, std::uint32_t bytes, std::int32_t channels, const EqBlockState& before,
                     const EqPreviousBlock& previous, EqBlockState& after) {
    GetEqEngine().Render(samples, bytes, channels, before, after, previous);
}
bool IsEqActive() { return GetEqEngine().IsActive(); }
std::int32_t GetEqChangeCount() { return GetEqEngine().ChangeCount(); }
