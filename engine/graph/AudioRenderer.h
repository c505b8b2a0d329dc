#pragma once

#include <atomic>
#include <cstdint>

#include "engine/pcm/PcmFormat.h"
#include "engine/pcm/PcmRing.h"

class GraphPlayer;

// The end of every graph: takes the source's PCM on the graph's streaming thread into its own
// one-second ring, pumping the mixer between pieces, and lets through only the bytes of the play
// range (a CUE segment), after which it marks the ring's end.
//
// Threads: DoRenderSample and EndOfStream run on the streaming thread; the player thread sets the
// format, the range and the handshake (WaitIdle / Resume); the mixer reads the ring and the flags
// from the streaming and output threads. `accept` and `busy` form the handshake: after WaitIdle no
// sample is written until Resume.
class AudioRenderer {
public:
    // The range's length when it is open (to the end of the file).
    static constexpr std::int64_t kOpenRange = (std::int64_t{1} << 48) - 1;

    AudioRenderer() = default;
    // Waits until idle, detaches from the mixer and closes the ring.
    ~AudioRenderer();
    AudioRenderer(const AudioRenderer&) = delete;
    AudioRenderer& operator=(const AudioRenderer&) = delete;

    // The media type check: integer PCM of 8, 16, 24 or 32 bits with 1, 2 or 6 channels (what the
    // mixer can make stereo), at a rate the converter can bring to the output's (CanResample), and
    // a ring that can be configured for it. False refuses the type
    // (the track then fails to open instead of playing silence). Player thread, graph stopped.
    bool SetMediaType(const PcmFormat& format);

    // Streaming thread: writes the sample into the ring as space and the range allow, pumping the
    // mixer; at the end of the range marks the ring's end and the end of stream (the rest of the
    // sample and any later one are dropped). Returns at once while accept is clear.
    void DoRenderSample(const std::uint8_t* data, std::uint32_t n);
    // Streaming thread, a sample without a copy: SampleRoom gives the ring's free room right at
    // its write position when n bytes of it lie in one piece and the renderer takes samples (null
    // otherwise: the sample then goes through DoRenderSample); the source writes the sample
    // there, and DoRenderSampleInPlace renders it like DoRenderSample (what the range allows of
    // it; nothing once accept was cleared or the ring emptied in between).
    std::uint8_t* SampleRoom(std::uint32_t n);
    void DoRenderSampleInPlace(std::uint8_t* room, std::uint32_t n);
    // Streaming thread: the source delivered its last byte (or failed): the ring's end is marked,
    // so the resampler is told too, and the renderer counts as at its end.
    void EndOfStream();

    // Player thread: start = begin * B / 1000 and stop = end * B / 1000 (B the ring's bytes per
    // second), both cut to whole frames; end 0 or less leaves the range open. written = start,
    // remaining = stop - start.
    void SetRange(std::int32_t beginMs, std::int32_t endMs);

    // Player thread: clears accept and waits (1 ms steps) until no sample is being written.
    void WaitIdle();
    void Resume() { accept_.store(true, std::memory_order_release); }
    // WaitIdle, then empties the ring (its end flag too) and forgets the played-out mark.
    void Reset();
    // The filter's stop: WaitIdle, empty the ring.
    void Stop();
    void ClearEndOfStream() { endOfStream_.store(false, std::memory_order_release); }

    // The ring's end flag is set or the end of stream was received. Any thread.
    bool IsAtEnd() const;

    // The network prebuffer holds the mixer feed while set. Any thread.
    void SetBuffering() { buffering_.store(true, std::memory_order_release); }
    void ClearBuffering() { buffering_.store(false, std::memory_order_release); }
    bool IsBuffering() const { return buffering_.load(std::memory_order_acquire); }

    // Set by the output thread (through the mixer) once the track's last block has played; the
    // player thread stops the player when it sees it. Any thread.
    void MarkPlayedOut() {
        playedOut_.store(true, std::memory_order_release);
        if (endedFlag_) endedFlag_->store(true, std::memory_order_release);
    }
    // A flag that MarkPlayedOut sets too (the player's), so that nobody needs the renderer to
    // learn that the track ended. Set while the graph is built.
    void SetEndedFlag(std::atomic<bool>* flag) { endedFlag_ = flag; }
    bool IsPlayedOut() const { return playedOut_.load(std::memory_order_acquire); }

    void SetOwner(GraphPlayer* owner) { owner_ = owner; }
    GraphPlayer* Owner() const { return owner_; }

    PcmRing& Ring() { return ring_; }
    const PcmRing& Ring() const { return ring_; }
    std::int64_t Written() const { return written_.load(std::memory_order_acquire); }
    std::int64_t Remaining() const { return remaining_.load(std::memory_order_acquire); }
    bool IsAccepting() const { return accept_.load(std::memory_order_acquire); }

private:
    // Steps 3 and 4 of a sample: pump what the mixer takes, then end the stream at the range's end.
    void FinishSample();

    PcmRing ring_;
    std::atomic<bool> accept_{true};
    std::atomic<bool> busy_{false};
    std::atomic<bool> endOfStream_{false};
    std::atomic<bool> buffering_{false};
    std::atomic<bool> playedOut_{false};
    std::atomic<std::int64_t> written_{0};
    std::atomic<std::int64_t> remaining_{kOpenRange};
    GraphPlayer* owner_ = nullptr;
    std::atomic<bool>* endedFlag_ = nullptr;
};
