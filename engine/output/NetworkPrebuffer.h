#pragma once

#include <atomic>
#include <cstdint>

// What the prebuffer reads of a track's input: whether a download (or an extraction) is still
// running, and how many bytes of it have arrived. Both are called from the output thread.
class PrebufferInput {
public:
    virtual ~PrebufferInput() = default;
    virtual bool IsLoading() = 0;
    virtual std::int64_t BytesAvailable() = 0;
};

// The network prebuffer of one graph: when a streamed track runs dry, the mixer feed is held
// until the download has gained the prebuffer length's worth of bytes (2 s the first time, 1 s
// longer each further time, at most 15 s). After buffering ends, underruns are ignored for 2 s.
//
// Threads: SetInput, SetStream, ResetLength and PostponeRetry run on the player thread; Check on
// the output thread; SetBuffering on whichever of the two moves the renderer's flag; the queries
// on any thread. Every field is an atomic, so a window may read the percentage while the player
// thread releases the track's renderer: it never looks at the renderer.
class NetworkPrebuffer {
public:
    static constexpr std::uint32_t kFirstMs = 2000;
    static constexpr std::uint32_t kStepMs = 1000;
    static constexpr std::uint32_t kMaxMs = 15000;
    static constexpr std::uint32_t kQuietMs = 2000;
    static constexpr std::uint32_t kResumeDelayMs = 1000;
    // The byte rate assumed when the stream's own cannot be had (no size or no length): 128 kbit/s.
    static constexpr std::int64_t kFallbackBytesPerSecond = 16000;

    // The input the bytes are counted on (null: none). While the graph is not attached to the mixer.
    void SetInput(PrebufferInput* input) { input_.store(input, std::memory_order_release); }
    // The whole stream's size in bytes and its length in ms (0 or less when unknown).
    void SetStream(std::int64_t sizeBytes, std::int64_t stopMs);

    // Output thread, on an underrun (a block came short). `idle`: the graph has no renderer or the
    // renderer stopped; `buffering` and `atEnd`: the renderer's flags. Returns whether the renderer
    // buffers from now on.
    bool Check(std::uint64_t nowMs, bool idle, bool buffering, bool atEnd);

    // A restart or seek: the next underrun starts again at 2 s. Clears the target and length.
    void ResetLength();
    // Resuming the graph: a pending retry is moved to now + 1 s.
    void PostponeRetry(std::uint64_t nowMs);

    // While buffering, the share of the target reached since the underrun, 0..100; otherwise 0.
    // Counts the bytes seen by the last Check.
    int Percent(bool buffering) const;

    // The renderer's buffering flag as its graph last set it, kept here for the readers on other
    // threads (the renderer comes and goes with each track).
    void SetBuffering(bool on) { buffering_.store(on, std::memory_order_release); }
    bool IsBuffering() const { return buffering_.load(std::memory_order_acquire); }
    // Percent of the flag kept here. Any thread.
    int CurrentPercent() const { return Percent(IsBuffering()); }

    std::int64_t TargetBytes() const { return target_.load(std::memory_order_acquire); }
    std::int64_t AvailableAtUnderrun() const { return atUnderrun_.load(std::memory_order_acquire); }
    std::uint32_t LengthMs() const { return lengthMs_.load(std::memory_order_acquire); }
    std::uint64_t RetryTick() const { return retryTick_.load(std::memory_order_acquire); }

private:
    std::atomic<PrebufferInput*> input_{nullptr};
    std::atomic<std::int64_t> size_{0};
    std::atomic<std::int64_t> stopMs_{0};
    std::atomic<std::int64_t> atUnderrun_{0};
    std::atomic<std::int64_t> target_{0};
    std::atomic<std::int64_t> lastAvailable_{0};
    std::atomic<std::uint32_t> lengthMs_{0};
    std::atomic<std::uint64_t> retryTick_{0};  // 0: none
    std::atomic<bool> buffering_{false};
};
