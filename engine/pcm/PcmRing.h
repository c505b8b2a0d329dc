#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/util/ByteLock.h"
#include "engine/pcm/ByteBuffer.h"
#include "engine/pcm/PcmFormat.h"

class Resampler;

// Where the ring's position counter jumps once `before` more bytes have been read out.
struct PositionMarker {
    std::uint32_t before = 0;
    std::int64_t value = 0;
};

// One second of PCM in one format, written by one thread and read by another: each graph's
// renderer ring (the decoder's own integer format) and the mixing ring (48000 Hz stereo float).
// Besides the bytes it counts what was read out (`consumed`), which is the position the output
// shows, and carries the markers that move that count after a seek.
//
// Locking: every member takes Lock() itself, except those that take a ByteLockGuard, which must be
// called with it held. Without storage every read, write and size query answers 0.
class PcmRing {
public:
    // The largest ring: one second of 192 kHz, 8 channels of 64-bit samples fits with room to
    // spare; a damaged header that claims more is refused instead of allocated.
    static constexpr std::uint32_t kMaxCapacity = 32u << 20;

    PcmRing();
    ~PcmRing();
    PcmRing(const PcmRing&) = delete;
    PcmRing& operator=(const PcmRing&) = delete;

    ByteLock& Lock() const { return lock_; }

    // Close, then one second of the format (cut to whole frames). False (and no storage) for a
    // format without bytes per second, one above kMaxCapacity, or when memory ran out.
    bool Configure(const PcmFormat& format);
    // Frees everything; consumed -1 (no position); capacity, offsets, fill and end flag 0.
    void Close();
    // Empties the ring (fill 0, end flag 0, consumed 0, no markers) and resets the resampler;
    // the read offset stays.
    void Reset();

    // Copies min(n, free space) bytes behind the held ones; returns the count.
    std::uint32_t Write(const void* bytes, std::uint32_t n);
    // For the ring's one writer, a write without a copy: BeginWrite gives the free room right
    // behind the held bytes when n bytes of it lie in one piece (null otherwise, or without
    // storage); the writer fills it without the lock (a reader never reaches free room) and
    // CommitWrite then adds what it wrote to the held bytes. Nothing else may write in between.
    std::uint8_t* BeginWrite(std::uint32_t n);
    void CommitWrite(std::uint32_t n);
    // Under the lock, ReadRaw.
    std::uint32_t Read(void* out, std::uint32_t n);
    // Caller holds Lock(). Copies min(n, fill), cut to whole frames, and consumes it.
    std::uint32_t ReadRaw(const ByteLockGuard& held, void* out, std::uint32_t n);
    // Caller holds Lock(). Drops n held bytes from the front, counts them in `consumed`, and lets
    // the markers they pass set it.
    void Consume(const ByteLockGuard& held, std::uint32_t n);

    std::uint32_t FreeSpace() const;
    std::uint32_t GetFill() const;
    std::uint32_t GetCapacity() const;
    PcmFormat GetFormat() const;
    bool HasStorage() const;
    void MarkEndOfInput();
    bool IsEndOfInput() const;
    // The converter type of the resampler, clamped to 0..4.
    void SetResampleQuality(std::int32_t quality);
    std::int64_t GetConsumed() const;

    // consumed / bytes per second; 0 without a position or a format.
    double GetPositionSeconds() const;
    // After a seek or pause: the position becomes `seconds` once the audio still held has been
    // read out (at once for an empty ring, which also drops every marker). Negative: nothing.
    void MarkPosition(double seconds);

    // Reads in another format (integer widths, mono or 5.1 to stereo, rate conversion into float).
    // AvailableConverted: how many destination bytes, at most about n, the held audio gives.
    // ReadConverted: converts up to n destination bytes into `destination` (at least one source
    // frame is taken) and returns the count. 0 for a conversion that cannot be made (nothing is
    // consumed then). With the end flag set, the resampler is told the input ended, and a read
    // from an empty ring drains what the resampler still holds.
    std::uint32_t AvailableConverted(const PcmFormat& destination, std::uint32_t n) const;
    std::uint32_t ReadConverted(const PcmFormat& destination, void* destination_bytes, std::uint32_t n);
    // True while the end flag is set and the resampler still holds output it has not given.
    bool HasConversionTail() const;

private:
    // Caller holds Lock(). Converts min(s, fill) source bytes (whole frames) to D's width into
    // `out`, consumes them, and returns the bytes written.
    std::uint32_t ReadConvertBits(const ByteLockGuard& held, std::uint32_t s, const PcmFormat& d, std::uint8_t* out);
    std::uint32_t WholeFramesHeld() const;

    mutable ByteLock lock_;
    PcmFormat format_{44100, 2, 16};
    std::unique_ptr<std::uint8_t[]> storage_;
    std::uint32_t capacity_ = 0;
    std::uint32_t readOffset_ = 0;
    std::uint32_t fill_ = 0;
    bool endOfInput_ = false;
    std::int32_t resampleQuality_ = 2;
    std::int64_t consumed_ = -1;
    std::vector<PositionMarker> markers_;
    ByteBuffer scratch1_;  // the widened source of a channel conversion
    // The resampler's own input buffer stands in for the second scratch: the widened source is
    // written straight into it.
    std::unique_ptr<Resampler> resampler_;
};
