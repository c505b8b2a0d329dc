#include "engine/output/DsOutput.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <vector>

#include "core/util/ByteLock.h"
#include "engine/mixer/Mixer.h"
#include "engine/mixer/SampleConvert.h"
#include "engine/output/OutputEqualizer.h"
#include "engine/output/VisualHistory.h"
#include "engine/pcm/PcmFormat.h"
#include "platform/Clock.h"
#include "platform/Thread.h"
#include "platform/audio/OutputBuffer.h"

namespace {

constexpr std::uint32_t kBufferMs = 2500;
constexpr std::uint32_t kFadeMs = 500;
constexpr std::uint32_t kBlocksPerSecond = 1000 / kOutputBlockMs;
constexpr std::uint32_t kBlocks = kBufferMs * kBlocksPerSecond / 1000;
constexpr std::uint32_t kMaxFadeBlocks = kFadeMs * kBlocksPerSecond / 1000;
// Passes that find work follow each other at once, this many in a row before a short sleep: enough
// for the clears and fills of one steady wait below.
constexpr int kPassesInARow = 28;
// In the middle of a track, with the queue full, the thread sleeps this many blocks (four mixer
// chunks, 800 ms) and then clears and fills them one after another: the queue stays between 1.5
// and 2.3 s ahead, and the thread wakes about once a second instead of at every block. Four
// chunks are what the one-second mixing ring can give in one go with a chunk to spare.
constexpr std::uint32_t kSteadyWakeBlocks = 20;
constexpr std::uint32_t kBusyWakeMs = 5;
// The longest wait of a stopped output between two looks at its flags (a wake-up normally comes
// first).
constexpr std::uint32_t kStoppedWaitMs = 100;
constexpr PcmFormat kFormat = GetOutputFormat();
constexpr std::uint32_t kBlockBytes = kFormat.rate * kFormat.FrameBytes() / kBlocksPerSecond;
constexpr std::uint32_t kBlockFloats = kFormat.channels * kFormat.rate / kBlocksPerSecond;
// An idle pass waits until the play cursor enters the next block (at most one block).
constexpr std::uint32_t kBytesPerMs = kFormat.rate * kFormat.FrameBytes() / 1000;
static_assert(kBlocks == 62 && kMaxFadeBlocks == 12 && kBlockBytes == 7680 && kBlockFloats == kMixBlockFloats);
// The start of every rendered block that the level meter keeps.
constexpr std::uint32_t kVisualFloats = VisualHistory::kFloats;
static_assert(kVisualFloats <= kBlockFloats);
// The equaliser version of a block that must be rendered again whatever the change counter says.
constexpr std::int32_t kStaleVersion = std::numeric_limits<std::int32_t>::min();

// Everything of the open output. The tables have a fixed size so that the any-thread queries
// never see them move.
struct DsState {
    ByteLock passLock;  // one pass, or a player-thread change of the blocks
    std::unique_ptr<platform::OutputBuffer> buffer;
    std::atomic<std::uint32_t> blocks{0};
    std::vector<float> staging;  // the blocks' audio before volume and equaliser
    std::vector<float> scratch;  // one block
    std::vector<std::uint8_t> pcm;  // one block in the output format
    std::array<std::atomic<double>, kBlocks> playTime{};
    std::array<float, kBlocks> volume{};
    std::array<std::int32_t, kBlocks> eqVersion{};
    std::array<EqBlockState, kBlocks> eqState{};
    // The block has played and was retired: its bytes are silent, its staging still holds that
    // audio, which counts as silence and is written whole before a fill renders it again.
    std::array<bool, kBlocks> retired{};
    std::atomic<std::uint32_t> playBlock{0};
    std::atomic<std::uint32_t> idleWaitMs{kBusyWakeMs};  // how long an idle pass may sleep
    std::atomic<bool> clearLags{false};  // played blocks still wait to be silenced
    std::uint32_t startBlock = 0;
    std::uint32_t clearCursor = 0;
    float fadeInGain = 1.0f;
    float fadeInStep = 0.0f;
    std::atomic<bool> fadeRequest{false};
    std::atomic<bool> fadeInRequest{false};  // the audio after the fade rises even from silence
    std::atomic<bool> lostPending{false};    // a lost device was replaced, not yet taken
    std::atomic<bool> running{false};
    std::atomic<bool> loop{false};
    std::atomic<bool> stepped{false};
    std::atomic<float> outputGain{1.0f};
    platform::Thread thread;
    // The output thread's wait between passes: a fade request, a volume change, a start, stop,
    // reset or close ends it early. The pending flag keeps a wake-up given during a pass.
    std::mutex wakeMutex;
    std::condition_variable wake;
    bool wakePending = false;  // under wakeMutex
};

DsState& Ds() {
    // Never destroyed: its destructor would wait on the output thread, which may still run when
    // the process ends by exit() from under the program.
    static DsState& state = *new DsState;
    return state;
}

float* Staging(std::uint32_t b) { return Ds().staging.data() + static_cast<std::size_t>(b) * kBlockFloats; }

std::uint32_t Before(std::uint32_t b, std::uint32_t n = 1) { return (b + kBlocks - n % kBlocks) % kBlocks; }

bool IsSilentBlock(std::uint32_t b) {
    const float* staging = Staging(b);
    return Ds().retired[b] || std::all_of(staging, staging + kBlockFloats, [](float x) { return x == 0.0f; });
}

// Caller holds the pass lock. Block b holds no audio any more, rendered with the current settings.
void DsMarkBlockEmpty(std::uint32_t b) {
    DsState& ds = Ds();
    ds.playTime[b].store(-1.0, std::memory_order_release);
    ds.volume[b] = ds.outputGain.load(std::memory_order_acquire);
    ds.eqVersion[b] = GetOutputEqChangeCount();
    ds.eqState[b] = EqBlockState{};
}

// Caller holds the pass lock. Silences a queued block that a fade-out cut off.
void DsClearBlock(std::uint32_t b) {
    DsState& ds = Ds();
    ds.buffer->Zero(b * kBlockBytes, kBlockBytes);
    std::fill_n(Staging(b), kBlockFloats, 0.0f);
    ds.retired[b] = false;
    DsMarkBlockEmpty(b);
}

// Caller holds the pass lock. A block that has just played is emptied. Its bytes are silenced at
// once: the play cursor comes round to them whether or not a fill writes them first, and nothing
// may fill them before it does (the end of the list, a pause, a stop, a silent gap, or a pass so
// late that the start block has moved past them). Its staging is not zeroed: the retired flag
// makes it count as silence, and a fill writes it whole (or zeroes it for a fade-in) before it is
// rendered again.
void DsRetirePlayedBlock(std::uint32_t b) {
    DsState& ds = Ds();
    ds.buffer->Zero(b * kBlockBytes, kBlockBytes);
    ds.retired[b] = true;
    DsMarkBlockEmpty(b);
}

// Caller holds the pass lock.
void DsClearAllBlocks() {
    DsState& ds = Ds();
    ds.buffer->Zero(0, ds.buffer->Size());
    std::fill(ds.staging.begin(), ds.staging.end(), 0.0f);
    ds.retired.fill(false);
    const std::int32_t version = GetOutputEqChangeCount();
    for (std::uint32_t b = 0; b < kBlocks; ++b) {
        ds.playTime[b].store(-1.0, std::memory_order_release);
        ds.volume[b] = ds.outputGain.load(std::memory_order_acquire);
        ds.eqVersion[b] = version;
        ds.eqState[b] = EqBlockState{};
    }
}

// Caller holds the pass lock. Volume ramp, equaliser and 16-bit conversion of block b's staging
// into the buffer.
void DsRenderBlock(std::uint32_t b) {
    DsState& ds = Ds();
    // 2. The volume, ramped from the previous block's when it differs. A ramp only smooths a step
    // in what is heard: after a silent block (nothing played yet, or between tracks) the block
    // starts at the new gain, so a volume set while nothing plays takes effect at once.
    const float v = ds.outputGain.load(std::memory_order_acquire);
    const std::uint32_t p = Before(b);
    const float previous = ds.volume[p];
    ds.volume[b] = v;
    const float* staging = Staging(b);
    float* scratch = ds.scratch.data();
    const bool ramp = previous != v && !IsSilentBlock(p);
    // The equaliser renders every block, also while it is switched off: it keeps the history of
    // the sound for the moment it is switched on, and crossfades a switch or a change.
    const bool eq = IsOutputEqInstalled();
    // What goes into 16 bits, and the gain applied on the way: a steady gain without an
    // equaliser is applied in the conversion itself (the same multiply, one pass less).
    const float* heard = scratch;
    float gain = 1.0f;
    if (ramp) {
        float g = previous;
        const float step = (v - previous) / static_cast<float>(kBlockFloats);
        for (std::uint32_t k = 0; k < kBlockFloats; ++k) {
            scratch[k] = staging[k] * g;
            g += step;
        }
    } else if (eq) {
        for (std::uint32_t k = 0; k < kBlockFloats; ++k) scratch[k] = staging[k] * v;
    } else {
        heard = staging;
        gain = v;
    }
    // 3. The equaliser, from the state the previous block left. A queued block after this one was
    // made from what this one left before: it is rendered again after it (a fill at the end of the
    // queue may have been rendered while this block still waited to be rendered again for a change
    // that came during that pass; it would go on from this block's old filtering and volume).
    ds.eqVersion[b] = GetOutputEqChangeCount();
    const std::uint32_t next = (b + 1) % kBlocks;
    if (ds.playTime[next].load(std::memory_order_acquire) >= 0) ds.eqVersion[next] = kStaleVersion;
    if (eq) {
        // The block before, for a change of the settings: what it was made from, unless it has
        // played (its staging no longer counts) or the device refused it.
        EqPreviousBlock previous;
        if (!ds.retired[p] && ds.volume[p] >= 0.0f) {
            previous.samples = Staging(p);
            previous.gain = ds.volume[p];
            previous.start = &ds.eqState[Before(p)];
        }
        RenderOutputEq(scratch, kBlockFloats * 4, kFormat.channels, ds.eqState[p], previous, ds.eqState[b]);
    } else {
        ds.eqState[b] = EqBlockState{};
    }
    // 4. The start of the block, as it will sound, for the level meter.
    const float* meter = heard;
    if (gain != 1.0f) {
        for (std::uint32_t k = 0; k < kVisualFloats; ++k) scratch[k] = staging[k] * gain;
        meter = scratch;
    }
    StoreVisualBlock(meter, kVisualFloats, ds.playTime[b].load(std::memory_order_acquire));
    // 5. Into the buffer, clipped to 16 bits: straight into its bytes where it lets the block be
    // written in place, else through one block of the output format. A block the buffer refused
    // is rendered again later.
    const auto convert = [heard, gain](std::uint8_t* to) { FloatToPcm(16, kBlockFloats, heard, gain, to); };
    if (ds.buffer->WriteInPlace(b * kBlockBytes, kBlockBytes, convert)) return;
    convert(ds.pcm.data());
    if (!ds.buffer->Write(b * kBlockBytes, ds.pcm.data(), kBlockBytes)) ds.volume[b] = -1.0f;
}

// Caller holds the pass lock.
DsPass DsFillBlock(std::uint32_t b) {
    DsState& ds = Ds();
    double t;
    if (ds.fadeInGain < 1.0f) {
        // The new audio rises over what the staging still holds of the faded-out audio (nothing,
        // in a block that played out before the fade).
        if (ds.retired[b]) std::fill_n(Staging(b), kBlockFloats, 0.0f);
        float* scratch = ds.scratch.data();
        t = PullMixedAudio(scratch);
        ds.playTime[b].store(t, std::memory_order_release);
        if (t >= 0) {
            float* staging = Staging(b);
            float gain = ds.fadeInGain;
            for (std::uint32_t k = 0; k < kBlockFloats; ++k) {
                staging[k] = scratch[k] * gain + staging[k];
                gain = std::min(1.0f, gain + ds.fadeInStep);
            }
            ds.fadeInGain = gain;
        }
    } else {
        t = PullMixedAudio(Staging(b));
        ds.playTime[b].store(t, std::memory_order_release);
    }
    ds.retired[b] = false;
    DsRenderBlock(b);
    return t >= 0 ? DsPass::FilledAudio : DsPass::FilledEmpty;
}

// Caller holds the pass lock. One action: fill the first empty block or render again the first
// block whose volume or equaliser version is stale, stopping three blocks before the clear cursor.
DsPass DsServiceBlocks() {
    DsState& ds = Ds();
    const std::int32_t version = GetOutputEqChangeCount();
    const float gain = ds.outputGain.load(std::memory_order_acquire);
    for (std::uint32_t i = 0; i < kBlocks; ++i) {
        const std::uint32_t b = (ds.startBlock + i) % kBlocks;
        if (b == ds.clearCursor || b == Before(ds.clearCursor) || b == Before(ds.clearCursor, 2)) return DsPass::Idle;
        if (ds.playTime[b].load(std::memory_order_acquire) < 0) return DsFillBlock(b);
        if (ds.volume[b] != gain || ds.eqVersion[b] != version) {
            DsRenderBlock(b);
            return DsPass::Rendered;
        }
    }
    return DsPass::Idle;
}

// Caller holds the pass lock. The queued audio fades with the square of a linear ramp over at
// most 12 blocks; what is queued after that falls silent; the new audio then fades in (from
// silence too when `fadeIn` asks for it).
void DsFadeOut(bool fadeIn) {
    DsState& ds = Ds();
    const std::uint32_t reach = kBlocks - 2;
    // 1. How many blocks from the start block hold audio.
    std::uint32_t a = kMaxFadeBlocks;
    for (std::uint32_t i = 0; i < reach; ++i) {
        if (ds.playTime[(ds.startBlock + i) % kBlocks].load(std::memory_order_acquire) < 0) {
            a = std::min(a, i);
            break;
        }
    }
    // 2. Nothing queued: nothing fades, and the new audio starts at full gain, unless it starts in
    // the middle of a sound.
    if (a < 1) {
        if (fadeIn) ds.fadeInGain = 0.0f;
        return;
    }
    // 3.
    float g = 1.0f;
    const float step = 1.0f / static_cast<float>(a * kBlockFloats);
    for (std::uint32_t i = 0; i < reach; ++i) {
        const std::uint32_t b = (ds.startBlock + i) % kBlocks;
        if (ds.playTime[b].load(std::memory_order_acquire) < 0) break;
        if (g > 0) {
            float* staging = Staging(b);
            for (std::uint32_t k = 0; k < kBlockFloats; ++k) {
                staging[k] *= g * g;
                g = std::max(0.0f, g - step);
            }
            DsRenderBlock(b);
        } else {
            DsClearBlock(b);
        }
    }
    // 4. Every block counts as empty again; the staging keeps the faded audio, and every block
    // keeps the filter state it was rendered with: the fills that add the new audio render the
    // faded blocks again, each from the state of the block before it, and the first of them
    // follows a block that plays as it was rendered. A zeroed state there would restart the
    // equaliser's filters under the full signal, a click at the start of every fade.
    const std::int32_t version = GetOutputEqChangeCount();
    for (std::uint32_t b = 0; b < kBlocks; ++b) {
        ds.playTime[b].store(-1.0, std::memory_order_release);
        ds.eqVersion[b] = version;
    }
    // 5.
    ds.fadeInGain = 0.0f;
}

// Caller holds the pass lock. A device lost from under the buffer (its server ended, its writes
// fail) is replaced by a clock-paced null buffer, playing on from the same play cursor when it
// ran: the queued blocks, their times and the fades stay, so the track and the list go on into
// nothing and end in their time. The player thread is told (DsTakeLostDevice).
void DsReplaceLostBuffer() {
    DsState& ds = Ds();
    if (!ds.buffer || !ds.buffer->IsLost()) return;
    std::uint32_t play = 0, write = 0;
    if (!ds.buffer->GetCursors(play, write)) play = 0;
    std::unique_ptr<platform::OutputBuffer> standIn = platform::CreateNullOutputBuffer(ds.buffer->Size());
    standIn->SetPlayPosition(play);
    ds.buffer->Stop();
    ds.buffer = std::move(standIn);
    if (ds.running.load(std::memory_order_acquire)) ds.buffer->Play();
    ds.lostPending.store(true, std::memory_order_release);
    NotifyPlayer();
}

// Any thread (no lock held but possibly the pass lock): ends the output thread's current wait.
void WakeOutputThread() {
    DsState& ds = Ds();
    {
        std::lock_guard<std::mutex> lock(ds.wakeMutex);
        ds.wakePending = true;
    }
    ds.wake.notify_all();
}

// Output thread, no lock held: waits at most ms, or until woken.
void WaitForOutputWake(std::uint32_t ms) {
    DsState& ds = Ds();
    std::unique_lock<std::mutex> lock(ds.wakeMutex);
    ds.wake.wait_for(lock, std::chrono::milliseconds(ms), [&ds] { return ds.wakePending; });
    ds.wakePending = false;
}

void DsThreadProc() {
    // Real time for this thread where the system allows it; never for the process.
    platform::TryRealTimeFifoForCurrentThread();
    DsState& ds = Ds();
    while (ds.loop.load(std::memory_order_acquire)) {
        if (!ds.running.load(std::memory_order_acquire)) {
            WaitForOutputWake(kStoppedWaitMs);
            continue;
        }
        // Passes that find work run one after another (a few in a row, then a short sleep). Once a
        // pass finds every block it may fill queued and has silenced everything played, nothing
        // changes until the play cursor enters the next block, so the thread sleeps until then:
        // with the queue 2.3 s ahead it wakes about once per block instead of every 5 ms. Fade
        // requests, volume changes, starts, stops and closes wake it at once.
        DsPass pass = DsPass::Idle;
        for (int i = 0; i < kPassesInARow; ++i) {
            pass = DsRunPass();
            // An idle pass that found played blocks still to silence goes on at once: each pass
            // silences one, and each silenced block lets the next fill in.
            if (pass == DsPass::Idle && ds.clearLags.load(std::memory_order_acquire)) continue;
            if (pass == DsPass::Idle || pass == DsPass::FilledEmpty || pass == DsPass::Stopped) break;
        }
        if (pass == DsPass::Stopped) continue;
        // A block left empty while audio is on its way is looked at again soon: a block that
        // reaches the write cursor empty would be heard as a gap. With nothing on its way (paused,
        // stopped, between tracks) the thread waits for the next block like an idle one.
        const bool idle = pass == DsPass::Idle || (pass == DsPass::FilledEmpty && !IsMixerFeedPending());
        std::uint32_t waitMs = idle ? ds.idleWaitMs.load(std::memory_order_acquire) : kBusyWakeMs;
        // In the middle of a track a full queue lasts: the thread sleeps four chunks' blocks. Near
        // its end (the renderer has delivered everything) it wakes at every block again, so the
        // end is reported as soon as the last block has played; volume, equaliser, fade, start
        // and stop changes wake it at once.
        if (pass == DsPass::Idle && !ds.clearLags.load(std::memory_order_acquire) && IsMixerMidTrack()) {
            waitMs += (kSteadyWakeBlocks - 1) * kOutputBlockMs;
        }
        WaitForOutputWake(waitMs);
    }
}

}  // namespace

std::uint32_t GetOutputBufferMs() { return kBufferMs; }
std::uint32_t GetFadeDurationMs() { return kFadeMs; }

bool DsOpen(std::unique_ptr<platform::OutputBuffer> buffer) {
    DsClose();
    if (!buffer || buffer->Size() < kBlocks * kBlockBytes) return false;
    DsState& ds = Ds();
    ByteLockGuard guard(ds.passLock);
    ds.buffer = std::move(buffer);
    ds.staging.assign(static_cast<std::size_t>(kBlocks) * kBlockFloats, 0.0f);
    ds.scratch.assign(kBlockFloats, 0.0f);
    ds.pcm.assign(kBlockBytes, 0);
    ds.startBlock = ds.clearCursor = 0;
    ds.playBlock.store(0);
    DsClearAllBlocks();
    ds.fadeInGain = 1.0f;
    ds.fadeInStep = 1000.0f / (static_cast<float>(kFadeMs) * kBlockFloats * kBlocksPerSecond);
    ds.fadeRequest.store(false);
    ds.fadeInRequest.store(false);
    ds.lostPending.store(false);
    ds.blocks.store(kBlocks, std::memory_order_release);
    return true;
}

void DsClose() {
    DsState& ds = Ds();
    DsStop();
    ds.loop.store(false, std::memory_order_release);
    WakeOutputThread();
    ds.thread.Join();
    ByteLockGuard guard(ds.passLock);
    ds.blocks.store(0, std::memory_order_release);
    ds.buffer.reset();
    ds.staging.clear();
    ds.staging.shrink_to_fit();
    ds.scratch.clear();
    ds.pcm.clear();
    for (auto& t : ds.playTime) t.store(-1.0, std::memory_order_release);
}

// The buffer is used under the pass lock here too: a pass may replace a lost one.
bool DsStart() {
    DsState& ds = Ds();
    {
        ByteLockGuard guard(ds.passLock);
        if (!ds.buffer) return false;
    }
    if (!ds.stepped.load() && !ds.thread.IsRunning()) {
        ds.loop.store(true, std::memory_order_release);
        ds.thread.Start(DsThreadProc, platform::ThreadPriority::TimeCritical);
    }
    {
        ByteLockGuard guard(ds.passLock);
        DsReplaceLostBuffer();
        if (!ds.buffer->IsPlaying() && !ds.buffer->Play() && !ds.buffer->Play()) return false;
        ds.running.store(true, std::memory_order_release);
    }
    WakeOutputThread();
    return true;
}

void DsStop() {
    DsState& ds = Ds();
    {
        ByteLockGuard guard(ds.passLock);
        if (ds.buffer) ds.buffer->Stop();
        ds.running.store(false, std::memory_order_release);
    }
    WakeOutputThread();
}

void DsReset() {
    DsState& ds = Ds();
    ByteLockGuard guard(ds.passLock);
    if (!ds.buffer) return;
    ds.buffer->SetPlayPosition(0);
    ds.clearCursor = 0;
    DsClearAllBlocks();
    WakeOutputThread();
}

bool DsIsOpen() { return Ds().blocks.load(std::memory_order_acquire) > 0; }

double DsGetPlayTime() {
    DsState& ds = Ds();
    if (!ds.running.load(std::memory_order_acquire)) return 0;
    std::uint32_t block = ds.playBlock.load(std::memory_order_acquire);
    // The block under the play cursor now, not at the thread's last pass, which may be 800 ms
    // ago in the middle of a track. Never waits: while a pass or the player thread holds the
    // buffer, the last pass's block serves.
    if (ds.passLock.TryAcquire()) {
        std::uint32_t play = 0, write = 0;
        if (ds.buffer && ds.running.load(std::memory_order_acquire) && ds.buffer->GetCursors(play, write)) {
            block = play / kBlockBytes;
        }
        ds.passLock.Release();
    }
    return ds.playTime[block % kBlocks].load(std::memory_order_acquire);
}

bool DsIsDrained() {
    DsState& ds = Ds();
    if (ds.blocks.load(std::memory_order_acquire) == 0) return true;
    for (const auto& t : ds.playTime) {
        if (t.load(std::memory_order_acquire) >= 0) return false;
    }
    return true;
}

void DsWakeOutput() { WakeOutputThread(); }

bool DsTakeLostDevice() { return Ds().lostPending.exchange(false, std::memory_order_acq_rel); }
bool DsIsDeviceLossPending() { return Ds().lostPending.load(std::memory_order_acquire); }

void DsRequestFadeOut(bool fadeIn) {
    DsState& ds = Ds();
    // Under the pass lock, so the request never lands between a fill's pull and its render. Two
    // requests before a pass are one fade, with a fade-in when either asked for one.
    ByteLockGuard guard(ds.passLock);
    if (fadeIn) ds.fadeInRequest.store(true, std::memory_order_release);
    ds.fadeRequest.store(true, std::memory_order_release);
    WakeOutputThread();
}

void SetOutputVolume(float gain) {
    Ds().outputGain.store(gain, std::memory_order_release);
    WakeOutputThread();
}
float GetOutputVolume() { return Ds().outputGain.load(std::memory_order_acquire); }

DsPass DsRunPass() {
    DsState& ds = Ds();
    ByteLockGuard guard(ds.passLock);
    if (!ds.buffer) return DsPass::Stopped;
    DsReplaceLostBuffer();
    if (!ds.running.load(std::memory_order_acquire)) return DsPass::Stopped;
    // 2. The cursors (the previous ones stand when they cannot be read).
    std::uint32_t play = 0, write = 0;
    if (ds.buffer->GetCursors(play, write)) {
        ds.playBlock.store(play / kBlockBytes % kBlocks, std::memory_order_release);
        std::uint32_t start = (write + kBlockBytes - 1) / kBlockBytes + 1;
        while (start >= kBlocks) start -= kBlocks;
        ds.startBlock = start;
    }
    // 3.
    if (ds.fadeRequest.exchange(false, std::memory_order_acq_rel)) {
        DsFadeOut(ds.fadeInRequest.exchange(false, std::memory_order_acq_rel));
        return DsPass::Faded;
    }
    // 4.
    const DsPass result = DsServiceBlocks();
    // 5. Empty one played block, staying one behind the play cursor.
    const std::uint32_t playBlock = ds.playBlock.load(std::memory_order_acquire);
    if (ds.clearCursor != playBlock && ds.clearCursor != Before(playBlock)) {
        DsRetirePlayedBlock(ds.clearCursor);
        ds.clearCursor = (ds.clearCursor + 1) % kBlocks;
    }
    // An idle thread may sleep until the play cursor enters the next block, unless played blocks
    // are still waiting to be silenced (after a late wake-up): those are cleared one per short pass,
    // or the queue would shrink behind them.
    const bool clearLags = ds.clearCursor != playBlock && ds.clearCursor != Before(playBlock);
    const std::uint32_t left = kBlockBytes - play % kBlockBytes;
    ds.clearLags.store(clearLags, std::memory_order_release);
    ds.idleWaitMs.store(clearLags ? kBusyWakeMs : left / kBytesPerMs + 1, std::memory_order_release);
    return result;
}

void SetOutputStepped(bool stepped) { Ds().stepped.store(stepped, std::memory_order_release); }
bool IsOutputStepped() { return Ds().stepped.load(std::memory_order_acquire); }

std::uint32_t DsGetPlayBlock() { return Ds().playBlock.load(std::memory_order_acquire); }
std::uint32_t DsGetBlockCount() { return Ds().blocks.load(std::memory_order_acquire); }
double DsGetBlockPlayTime(std::uint32_t block) {
    return Ds().playTime[block % kBlocks].load(std::memory_order_acquire);
}
