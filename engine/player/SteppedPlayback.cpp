#include "engine/player/SteppedPlayback.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include "core/services/ServiceState.h"
#include "engine/mixer/Mixer.h"
#include "engine/output/DsOutput.h"
#include "engine/output/OutputDevices.h"
#include "engine/player/PlayerCommands.h"
#include "platform/Clock.h"
#include "platform/audio/VirtualOutputBuffer.h"

namespace {

constexpr std::uint32_t kBlockBytes = 7680;
constexpr std::uint64_t kBytesPerSecond = 48000 * 4;  // what the device plays in real time
// Generous: a step that waits this long for the player or a streaming thread has hung.
constexpr std::uint64_t kHangGuardMs = 120000;

std::atomic<platform::VirtualOutputBuffer*> gBuffer{nullptr};
std::atomic<bool> gListEnded{false};

bool OnListEnded() {
    gListEnded.store(true);
    return true;
}

// The streaming and player threads work meanwhile; the driver only waits for them.
void WaitAMoment() { std::this_thread::sleep_for(std::chrono::microseconds(200)); }

}  // namespace

SteppedPlayback::SteppedPlayback() {
    gListEnded.store(false);
    SetOutputStepped(true);
    SetOutputBufferFactory([](std::uint32_t bytes) -> std::unique_ptr<platform::OutputBuffer> {
        auto buffer = std::make_unique<platform::VirtualOutputBuffer>(bytes);
        gBuffer.store(buffer.get());
        return buffer;
    });
    SetListEndedHandler(OnListEnded);
    SetServicesRunning(true);
}

SteppedPlayback::~SteppedPlayback() {
    RequestStop();
    RunUntil([] { return IsPlayerSettled(); });
    SetServicesRunning(false);
    const std::uint64_t start = platform::NowMs();
    while (IsPlayerThreadRunning() && platform::NowMs() - start < kHangGuardMs) platform::SleepMs(1);
    SetListEndedHandler(nullptr);
    SetOutputBufferFactory({});
    SetOutputStepped(false);
    gBuffer.store(nullptr);
}

SteppedPlayback::Step SteppedPlayback::StepOnce() {
    if (!gBuffer.load() || !DsIsOpen()) return Step::Wait;
    switch (DsRunPass()) {
        case DsPass::Faded:
        case DsPass::FilledAudio:
        case DsPass::Rendered:
            return Step::Worked;
        case DsPass::FilledEmpty: {
            // Audio is on its way from a streaming thread, or the player is about to change what
            // plays: the block is filled again once it is there. The player is asked first: once
            // it is settled only the streaming thread can still change the feed, so the feed seen
            // next is the one that plays. Asked the other way round, a seek or track change could
            // run to its end between the two looks: the feed would be seen detached or flushed,
            // the player settled, and the cursor would pass an empty block while the new audio
            // streams in.
            if (!IsPlayerSettled()) return Step::Wait;
            return IsMixerFeedPending() ? Step::Wait : Step::CanAdvance;
        }
        case DsPass::Idle:
            return IsPlayerSettled() ? Step::CanAdvance : Step::Wait;
        case DsPass::Stopped:
            break;
    }
    return Step::Wait;
}

bool SteppedPlayback::InDeviceTime() {
    if (!deviceTime_ || !IsMixerFeedBuffering()) {
        paced_ = false;
        return true;
    }
    const std::uint64_t now = platform::NowMs();
    const std::uint64_t played = gBuffer.load()->BytesPlayed();
    if (!paced_) {
        paced_ = true;
        pacedFromMs_ = now;
        pacedFromBytes_ = played;
    }
    // The next block may start once the device would have reached it.
    return (played - pacedFromBytes_) * 1000 <= (now - pacedFromMs_) * kBytesPerSecond;
}

bool SteppedPlayback::Drive(const std::function<bool()>& done, bool advance) {
    std::uint64_t lastProgress = platform::NowMs();
    while (!done()) {
        Step step = StepOnce();
        if (step == Step::CanAdvance && advance && !InDeviceTime()) {
            // The device is still playing the blocks before: the time passes, the other threads
            // work meanwhile.
            lastProgress = platform::NowMs();
            step = Step::Wait;
        }
        if (step == Step::CanAdvance) {
            if (!advance) return true;
            if (catchUpPasses_ > 0) {
                --catchUpPasses_;
            } else {
                const std::uint32_t bytes = moves_.empty() ? kBlockBytes : moves_[nextMove_++ % moves_.size()];
                catchUpPasses_ = bytes > kBlockBytes ? (bytes - 1) / kBlockBytes : 0;
                gBuffer.load()->Advance(bytes);
            }
        }
        if (step != Step::Wait) {
            lastProgress = platform::NowMs();
            continue;
        }
        if (platform::NowMs() - lastProgress > kHangGuardMs) return false;
        WaitAMoment();
    }
    return true;
}

bool SteppedPlayback::RunUntil(const std::function<bool()>& done) { return Drive(done, true); }

bool SteppedPlayback::RunUntilListEnds() {
    return RunUntil([] { return gListEnded.load() && IsPlayerSettled(); });
}

bool SteppedPlayback::RunBlocks(std::uint32_t blocks) {
    const std::uint64_t target = BlocksPlayed() + blocks;
    return RunUntil([this, target] { return BlocksPlayed() >= target; });
}

bool SteppedPlayback::Settle() {
    return Drive([] { return false; }, false);
}

std::vector<std::int16_t> SteppedPlayback::Capture() const {
    platform::VirtualOutputBuffer* buffer = gBuffer.load();
    if (!buffer) return {};
    const std::vector<std::uint8_t> bytes = buffer->Capture();
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    }
    return samples;
}

std::vector<std::int16_t> SteppedPlayback::TakeCapture() {
    std::vector<std::int16_t> samples = Capture();
    if (platform::VirtualOutputBuffer* buffer = gBuffer.load()) buffer->TakeCapture();
    return samples;
}

std::uint64_t SteppedPlayback::BlocksPlayed() const {
    platform::VirtualOutputBuffer* buffer = gBuffer.load();
    return buffer ? buffer->BytesPlayed() / kBlockBytes : 0;
}

void SteppedPlayback::SetCursorMoves(std::vector<std::uint32_t> bytes) {
    moves_ = std::move(bytes);
    nextMove_ = 0;
    catchUpPasses_ = 0;
}

bool SteppedPlayback::ListEnded() const { return gListEnded.load(); }
void SteppedPlayback::ClearListEnded() { gListEnded.store(false); }
