#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio/LoopingMemory.h"
#include "platform/audio/OutputBuffer.h"

namespace platform {

// The output buffer of tests and of the probe: its play cursor moves only when Advance says so,
// and every byte that passes it while playing is kept, so a test can read exactly what a listener
// would have heard. The write cursor stays `writeLead` bytes ahead of the play cursor.
// Advance and the capture may be called from any thread.
class VirtualOutputBuffer final : public OutputBuffer {
public:
    explicit VirtualOutputBuffer(std::uint32_t bytes, std::uint32_t writeLead = 0);

    // While playing: moves the play cursor on by n bytes (wrapping), appending the bytes it passes
    // to the capture. Nothing while stopped.
    void Advance(std::uint32_t n);
    // The bytes played so far; TakeCapture also empties the capture.
    std::vector<std::uint8_t> Capture() const;
    std::vector<std::uint8_t> TakeCapture();
    std::uint64_t BytesPlayed() const { return played_.load(std::memory_order_acquire); }

    std::uint32_t Size() const override { return memory_.Size(); }
    bool GetCursors(std::uint32_t& play, std::uint32_t& write) override;
    bool Write(std::uint32_t offset, const void* bytes, std::uint32_t n) override {
        return memory_.Write(offset, bytes, n);
    }
    bool WriteInPlace(std::uint32_t offset, std::uint32_t n,
                      const std::function<void(std::uint8_t*)>& fill) override {
        return memory_.WriteInPlace(offset, n, fill);
    }
    bool Zero(std::uint32_t offset, std::uint32_t n) override { return memory_.Zero(offset, n); }
    bool Play() override;
    void Stop() override;
    bool IsPlaying() const override { return playing_.load(std::memory_order_acquire); }
    void SetPlayPosition(std::uint32_t offset) override;

private:
    LoopingMemory memory_;
    std::uint32_t writeLead_;
    mutable std::mutex mutex_;  // the play cursor and the capture
    std::uint32_t play_ = 0;
    std::vector<std::uint8_t> capture_;
    std::atomic<bool> playing_{false};
    std::atomic<std::uint64_t> played_{0};
};

}  // namespace platform
