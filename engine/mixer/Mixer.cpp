#include "engine/mixer/Mixer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "engine/graph/AudioRenderer.h"
#include "engine/graph/GraphPlayer.h"
#include "engine/output/DsOutput.h"
#include "engine/output/VisualHistory.h"
#include "engine/pcm/ByteBuffer.h"
#include "platform/Clock.h"

PcmRing gMixRing;

namespace {

// Told when a renderer has been marked played out, or the network prebuffer took or let go of the
// feed (the player thread's wake-up).
std::atomic<void (*)()> gPlayerNotifier{nullptr};

// The mixer's own state, guarded by its lock.
struct MixerState {
    ByteLock lock;
    AudioRenderer* attached = nullptr;
    ByteBuffer scratch;
};

// These two are never destroyed: the output and streaming threads use them until they end, which
// may be after the process began to end by exit() from under the program.
MixerState& Mixer() {
    static MixerState& state = *new MixerState;
    return state;
}

// The count of reads from the mixing ring, and the wake-up of writers waiting for room.
struct ReadSignal {
    std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t reads = 0;
};

ReadSignal& Reads() {
    static ReadSignal& signal = *new ReadSignal;
    return signal;
}

constexpr std::uint32_t kBlockBytes = kMixBlockFloats * 4;
// A writer waiting for room is woken once four chunks are free, what the output thread reads in
// one steady wake: it then pumps all four in one go (one wake-up of each thread per 800 ms), and
// the ring still holds 200 ms besides the output's queue of more than 1.5 s.
constexpr std::uint32_t kWriterWakeChunks = 4;

// Output thread. The check runs under the mixer lock, so the graph cannot let go of its renderer
// meanwhile. When buffering ends, a streaming thread waiting for room is woken to feed again; a
// start or end of buffering wakes the player thread, whose busy indication follows it.
void NotifyUnderrun(AudioRenderer* renderer) {
    bool wasBuffering = false;
    bool buffering = false;
    {
        ByteLockGuard guard(Mixer().lock);
        if (Mixer().attached != renderer || !renderer->Owner()) return;
        wasBuffering = renderer->IsBuffering();
        renderer->Owner()->CheckPrebuffer(platform::NowMs());
        buffering = renderer->IsBuffering();
    }
    if (wasBuffering && !buffering) SignalMixerSpace();
    if (auto notify = gPlayerNotifier.load(); notify && wasBuffering != buffering) notify();
}

// Whether the renderer's ring still holds a frame, or its converter a tail. Mixer lock held.
bool RendererHoldsAudio(const AudioRenderer& renderer) {
    const PcmRing& ring = renderer.Ring();
    return ring.GetFill() >= static_cast<std::uint32_t>(ring.GetFormat().FrameBytes()) ||
           ring.HasConversionTail();
}

}  // namespace

bool OpenMixer() {
    CloseMixer();
    ResetVisualHistory();
    const PcmFormat out = GetOutputFormat();
    return gMixRing.Configure(PcmFormat{out.rate, out.channels, -32});
}

void CloseMixer() {
    DetachAllRenderers();
    gMixRing.Close();
    ByteLockGuard guard(Mixer().lock);
    Mixer().scratch.Free();
}

void AttachRenderer(AudioRenderer* renderer) {
    {
        ByteLockGuard guard(Mixer().lock);
        Mixer().attached = renderer;
    }
    // A streaming thread that filled its ring before the attach pumps at once.
    SignalMixerSpace();
}

void SetPlayerNotifier(void (*notify)()) { gPlayerNotifier.store(notify); }

void NotifyPlayer() {
    if (auto notify = gPlayerNotifier.load()) notify();
}

void DetachRenderer(AudioRenderer* renderer) {
    ByteLockGuard guard(Mixer().lock);
    if (Mixer().attached == renderer) Mixer().attached = nullptr;
}

void DetachAllRenderers() {
    ByteLockGuard guard(Mixer().lock);
    Mixer().attached = nullptr;
}

AudioRenderer* GetAttachedRenderer() {
    ByteLockGuard guard(Mixer().lock);
    return Mixer().attached;
}

void FlushMixer() {
    {
        ByteLockGuard guard(Mixer().lock);
        gMixRing.Reset();
    }
    SignalMixerSpace();
}

std::uint64_t GetMixerReadCount() {
    std::lock_guard<std::mutex> lock(Reads().mutex);
    return Reads().reads;
}

void WaitForMixerRead(std::uint64_t seen, std::uint32_t timeoutMs) {
    ReadSignal& signal = Reads();
    std::unique_lock<std::mutex> lock(signal.mutex);
    signal.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return signal.reads != seen; });
}

void SignalMixerSpace() {
    {
        std::lock_guard<std::mutex> lock(Reads().mutex);
        ++Reads().reads;
    }
    Reads().changed.notify_all();
}

void SetMixPosition(double seconds) { gMixRing.MarkPosition(seconds); }

std::uint32_t PumpRendererToMixer(AudioRenderer* renderer) {
    MixerState& mixer = Mixer();
    ByteLockGuard guard(mixer.lock);
    // 1. Only the attached renderer, and not while the network prebuffer holds the feed.
    if (!renderer || renderer != mixer.attached || renderer->IsBuffering()) return 0;
    // 2.1 Whole 200 ms chunks, when the mixing ring has room for one.
    const PcmFormat mix = gMixRing.GetFormat();
    const std::uint32_t chunk = static_cast<std::uint32_t>(mix.BytesPerSecond() / 5);
    if (chunk == 0 || gMixRing.FreeSpace() < chunk) return 0;
    PcmRing& ring = renderer->Ring();
    // 2.2
    std::uint32_t c = ring.AvailableConverted(mix, chunk);
    ring.SetResampleQuality(2);
    // 2.3 A new or flushed mixing ring starts at the renderer's position.
    if (gMixRing.GetConsumed() <= 0) gMixRing.MarkPosition(ring.GetPositionSeconds());
    // 2.4 The last part of a track (and what the resampler still holds) goes once it is at its end.
    const bool atEnd = renderer->IsAtEnd();
    if (c == 0 && atEnd && ring.HasConversionTail()) c = chunk;
    if (c == 0 || (!atEnd && c < chunk)) return 0;
    // Converted straight into the mixing ring where its free room lies in one piece (the mixer
    // lock keeps every other writer and the flush away); across its wrap through the scratch.
    if (std::uint8_t* direct = gMixRing.BeginWrite(c)) {
        const std::uint32_t got = ring.ReadConverted(mix, direct, c);
        gMixRing.CommitWrite(got);
        return got;
    }
    std::uint8_t* buffer = mixer.scratch.Reserve(c);
    if (!buffer) return 0;
    const std::uint32_t got = ring.ReadConverted(mix, buffer, c);
    return got > 0 ? gMixRing.Write(buffer, got) : 0;
}

double PullMixedAudio(float* out) {
    // 1. Whether the attached renderer has delivered everything.
    AudioRenderer* renderer = nullptr;
    bool atEnd = false;
    {
        ByteLockGuard guard(Mixer().lock);
        renderer = Mixer().attached;
        atEnd = renderer && renderer->IsAtEnd();
    }
    // 2. The time of the block's first sample.
    const double t = gMixRing.GetPositionSeconds();
    // 3. The renderer's last part, shorter than a chunk, and everything the converter still holds
    // of a resampled track: a pump gives the last input's conversion, and only a later one the
    // filter's tail behind it. Pumped until nothing more comes (or a block is there), the tail
    // goes out in this block right behind the track's last samples; left for the next pull, it
    // came after the zeros that end this one, a blip a little after every resampled track.
    if (atEnd) {
        while (gMixRing.GetFill() < kBlockBytes && PumpRendererToMixer(renderer) > 0) {
        }
    }
    // 4. A block is handed out whole. Only the last of a track (or what is left once its
    // renderer has gone) may be short: a short block in the middle, zero-filled, would be heard
    // as a hole when the output catches up with the mixer, at every start and seek of a resampled
    // track, whose first chunk comes out a few frames short. It waits for the next chunk instead.
    const bool lastPart = !renderer || atEnd;
    const std::uint32_t d =
        lastPart || gMixRing.GetFill() >= kBlockBytes ? gMixRing.Read(out, kBlockBytes) : 0;
    // A writer waits for room; gaps smaller than its four chunks would only wake it for little.
    if (d > 0 && gMixRing.FreeSpace() >= gMixRing.GetFormat().BytesPerSecond() / 5 * kWriterWakeChunks) {
        SignalMixerSpace();
    }
    if (d < kBlockBytes) std::memset(reinterpret_cast<std::uint8_t*>(out) + d, 0, kBlockBytes - d);
    // A short block while a renderer is attached: the network prebuffer may hold the feed.
    if (d < kBlockBytes && renderer) NotifyUnderrun(renderer);
    // 5. Everything played: the track has ended.
    if (atEnd && d == 0 && DsIsDrained()) {
        bool marked = false;
        {
            ByteLockGuard guard(Mixer().lock);
            // Audio still in the renderer's ring is not played out: a pump refused while the
            // network prebuffer held the feed (a member still being extracted) left a short
            // track whole in its ring, which ended the track unheard.
            if (Mixer().attached == renderer && !renderer->IsPlayedOut() && !RendererHoldsAudio(*renderer)) {
                renderer->MarkPlayedOut();
                marked = true;
            }
        }
        if (auto notify = gPlayerNotifier.load(); marked && notify) notify();
    }
    return d > 0 ? t : -1;
}

bool IsMixerFeedPending() {
    // Everything under the mixer lock: a pump holds it while it moves a renderer's last audio into
    // the mixing ring, so the two rings are never seen half-way (both empty) in between.
    ByteLockGuard guard(Mixer().lock);
    const std::uint32_t fill = gMixRing.GetFill();
    if (fill >= kBlockBytes) return true;
    AudioRenderer* renderer = Mixer().attached;
    if (!renderer) return fill > 0;
    // Less than a block waits with the feed while the network prebuffer holds it.
    if (renderer->IsBuffering()) return false;
    if (!renderer->IsAtEnd()) return true;
    return fill > 0 || RendererHoldsAudio(*renderer);
}

bool IsMixerFeedBuffering() {
    ByteLockGuard guard(Mixer().lock);
    const AudioRenderer* renderer = Mixer().attached;
    return renderer && renderer->IsBuffering();
}

bool IsMixerMidTrack() {
    ByteLockGuard guard(Mixer().lock);
    const AudioRenderer* renderer = Mixer().attached;
    return renderer && !renderer->IsAtEnd() && !renderer->IsBuffering();
}
