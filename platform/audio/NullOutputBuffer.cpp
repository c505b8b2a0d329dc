// The output buffer when no device opens: the play cursor moves with the clock, the audio goes
// nowhere.

#include <atomic>
#include <mutex>

#include "platform/Clock.h"
#include "platform/audio/LoopingMemory.h"
#include "platform/audio/OutputBuffer.h"

namespace platform {
namespace {

// The output format's bytes per millisecond: 48000 frames of 4 bytes per second.
constexpr std::uint64_t kBytesPerSecond = 48000 * 4;

// Keeps two states under separate locks: memory_ guards its own bytes, while mutex_ guards base_,
// startMs_ and playing_, from which the cursor is computed on demand.
class NullOutputBuffer final : public OutputBuffer {
public:
    explicit NullOutputBuffer(std::uint32_t bytes) : memory_(bytes) {}

    std::uint32_t Size() const override { return memory_.Size(); }

    bool GetCursors(std::uint32_t& play, std::uint32_t& write) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (memory_.Size() == 0) return false;
        // Both cursors are the same: nothing is on its way to a device, so the whole buffer may be
        // written.
        play = write = Position();
        return true;
    }
    bool Write(std::uint32_t offset, const void* bytes, std::uint32_t n) override {
        return memory_.Write(offset, bytes, n);
    }
    bool WriteInPlace(std::uint32_t offset, std::uint32_t n,
                      const std::function<void(std::uint8_t*)>& fill) override {
        return memory_.WriteInPlace(offset, n, fill);
    }
    bool Zero(std::uint32_t offset, std::uint32_t n) override { return memory_.Zero(offset, n); }

    bool Play() override {
        std::lock_guard<std::mutex> lock(mutex_);
        // A second Play must not restart the clock, or the cursor would jump back to base_.
        if (!playing_) {
            startMs_ = NowMs();
            playing_ = true;
        }
        return true;
    }
    void Stop() override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!playing_) return;
        // Read before playing_ is cleared: once stopped, Position returns base_ and the time
        // played would be lost.
        base_ = Position();
        playing_ = false;
    }
    bool IsPlaying() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return playing_;
    }
    void SetPlayPosition(std::uint32_t offset) override {
        std::lock_guard<std::mutex> lock(mutex_);
        base_ = memory_.Size() > 0 ? offset % memory_.Size() : 0;
        // The clock restarts too, so that time played before the move is not added to the new
        // offset.
        startMs_ = NowMs();
    }

private:
    // Caller holds mutex_. Whole frames of the time played since the start.
    std::uint32_t Position() const {
        if (memory_.Size() == 0) return 0;
        if (!playing_) return base_;
        const std::uint64_t elapsed = NowMs() - startMs_;
        // 192 bytes per millisecond, cut to whole 4-byte frames. With base_ 0 and a buffer of
        // 192000 bytes, 1500 ms give 288000 bytes, which wraps to 96000.
        const std::uint64_t bytes = elapsed * kBytesPerSecond / 1000 / 4 * 4;
        return static_cast<std::uint32_t>((base_ + bytes) % memory_.Size());
    }

    LoopingMemory memory_;
    mutable std::mutex mutex_;
    bool playing_ = false;
    std::uint32_t base_ = 0;
    std::uint64_t startMs_ = 0;
};

}  // namespace

std::unique_ptr<OutputBuffer> CreateNullOutputBuffer(std::uint32_t bytes) {
    return std::make_unique<NullOutputBuffer>(bytes);
}

}  // namespace platform
