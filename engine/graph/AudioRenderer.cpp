#include "engine/graph/AudioRenderer.h"

#include <algorithm>

#include "engine/mixer/Mixer.h"
#include "engine/mixer/Resampler.h"
#include "platform/Clock.h"

namespace {

// The longest wait of a full ring between two looks at its flags. While playing, the mixer's read
// signal comes once four chunks of room are free, every 800 ms; stops (WaitIdle), flushes,
// attaches and the end of buffering signal too, and the count it waits on loses no signal. A cap
// below those 800 ms would only wake the streaming thread for nothing.
constexpr std::uint32_t kFullRingWaitMs = 1000;

// Streaming thread: pumps chunk after chunk while the mixer takes them and the renderer may write,
// without a pause between them: the mixing ring's room bounds the run (one chunk per pump), and a
// full ring waits for the mixer's read signal instead. Returns the bytes moved.
std::uint32_t PumpWhileTaken(AudioRenderer* renderer, const std::atomic<bool>& accept) {
    std::uint32_t total = 0;
    while (accept.load(std::memory_order_seq_cst)) {
        const std::uint32_t moved = PumpRendererToMixer(renderer);
        if (moved == 0) break;
        total += moved;
    }
    return total;
}

}  // namespace

AudioRenderer::~AudioRenderer() {
    WaitIdle();
    DetachRenderer(this);
    ring_.Close();
}

bool AudioRenderer::SetMediaType(const PcmFormat& format) {
    const bool integer = format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32;
    const bool layout = format.channels == 1 || format.channels == 2 || format.channels == 6;
    // A rate the converter cannot bring to the output's would never play out: refused here, at the
    // open, so the track counts as failed and the next one plays.
    if (!integer || !layout || !CanResample(format.rate, GetOutputFormat().rate)) return false;
    return ring_.Configure(format);
}

void AudioRenderer::DoRenderSample(const std::uint8_t* data, std::uint32_t n) {
    // 1.
    busy_.store(true, std::memory_order_seq_cst);
    const auto accepting = [this] { return accept_.load(std::memory_order_seq_cst); };
    if (!data) n = 0;
    // 2. Into the ring as space and the range allow.
    if (accepting() && remaining_.load() > 0) {
        while (n > 0 && accepting()) {
            const std::uint64_t reads = GetMixerReadCount();
            std::uint32_t d = std::min(n, ring_.FreeSpace());
            if (d > 0) {
                d = static_cast<std::uint32_t>(std::min<std::int64_t>(d, remaining_.load()));
                const std::uint32_t w = ring_.Write(data, d);
                written_ += w;
                remaining_ -= w;
                data += w;
                n -= w;
            }
            const std::uint32_t moved = PumpWhileTaken(this, accept_);
            if (remaining_.load() <= 0) break;
            // A full ring waits until the output has read from the mixer (which makes room for the
            // next chunk) or the player tells it to stop, not in a poll.
            if (n > 0 && d == 0 && moved == 0) WaitForMixerRead(reads, kFullRingWaitMs);
        }
    }
    FinishSample();
}

std::uint8_t* AudioRenderer::SampleRoom(std::uint32_t n) {
    if (!accept_.load(std::memory_order_seq_cst) || remaining_.load() <= 0) return nullptr;
    return ring_.BeginWrite(n);
}

void AudioRenderer::DoRenderSampleInPlace(std::uint8_t* room, std::uint32_t n) {
    // 1.
    busy_.store(true, std::memory_order_seq_cst);
    // 2. The sample lies in the ring's free room already: what the range allows of it joins the
    // held bytes, unless the ring was emptied while the source wrote it (the room then moved).
    if (room && accept_.load(std::memory_order_seq_cst) && remaining_.load() > 0) {
        const auto d = static_cast<std::uint32_t>(std::min<std::int64_t>(n, remaining_.load()));
        if (d > 0 && ring_.BeginWrite(d) == room) {
            ring_.CommitWrite(d);
            written_ += d;
            remaining_ -= d;
        }
    }
    FinishSample();
}

void AudioRenderer::FinishSample() {
    // 3. Move what the mixer will take now.
    PumpWhileTaken(this, accept_);
    // 4. The end of the range ends the stream.
    busy_.store(false, std::memory_order_seq_cst);
    if (remaining_.load() <= 0) {
        ring_.MarkEndOfInput();
        endOfStream_.store(true, std::memory_order_release);
    }
}

void AudioRenderer::EndOfStream() {
    ring_.MarkEndOfInput();
    endOfStream_.store(true, std::memory_order_release);
}

void AudioRenderer::SetRange(std::int32_t beginMs, std::int32_t endMs) {
    const PcmFormat format = ring_.GetFormat();
    const std::int64_t perSecond = format.BytesPerSecond();
    const std::int64_t frame = std::max<std::int64_t>(format.FrameBytes(), 1);
    const std::int64_t start = std::max<std::int64_t>(beginMs, 0) * perSecond / 1000 / frame * frame;
    const std::int64_t stop = endMs > 0 ? static_cast<std::int64_t>(endMs) * perSecond / 1000 / frame * frame : kOpenRange;
    written_.store(start);
    remaining_.store(stop - start);
}

void AudioRenderer::WaitIdle() {
    do {
        accept_.store(false, std::memory_order_seq_cst);
        // A sample waiting for room in a full ring looks at accept again.
        SignalMixerSpace();
        if (!busy_.load(std::memory_order_seq_cst)) break;
        platform::SleepMs(1);
    } while (accept_.load(std::memory_order_seq_cst) || busy_.load(std::memory_order_seq_cst));
}

void AudioRenderer::Reset() {
    WaitIdle();
    ring_.Reset();
    playedOut_.store(false, std::memory_order_release);
}

void AudioRenderer::Stop() {
    WaitIdle();
    ring_.Reset();
}

bool AudioRenderer::IsAtEnd() const {
    return endOfStream_.load(std::memory_order_acquire) || ring_.IsEndOfInput();
}
