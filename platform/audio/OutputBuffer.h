#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A looping sound buffer in the output format (48000 Hz, 2 channels, 16-bit little-endian): the
// device plays it round and round from its play cursor while started. Bytes between the play and
// the write cursor are already on their way to the device; everything from the write cursor on may
// still be written. Offsets are bytes within the buffer.
//
// Threads: one thread (the engine's output thread) drives a buffer; the backend's own thread, when
// it has one, reads the bytes under the buffer's lock. Every operation is short and never waits
// for the device, except Stop, which waits for the backend's thread to let go (at most one of its
// passes).
class OutputBuffer {
public:
    virtual ~OutputBuffer() = default;

    virtual std::uint32_t Size() const = 0;
    // False when the position cannot be had now (the previous cursors then stand).
    virtual bool GetCursors(std::uint32_t& play, std::uint32_t& write) = 0;
    // Copies (or zeroes) n bytes at offset; the range must lie inside the buffer. False otherwise.
    virtual bool Write(std::uint32_t offset, const void* bytes, std::uint32_t n) = 0;
    virtual bool Zero(std::uint32_t offset, std::uint32_t n) = 0;
    // Lets `fill` write the n bytes at offset straight into the buffer's own bytes (as a lock of
    // the buffer would), so that a writer converts into them without a copy of its own. The range
    // must lie inside the buffer. False, with `fill` not called, otherwise or for a buffer that
    // keeps no bytes of its own to write into: the writer then uses Write.
    virtual bool WriteInPlace(std::uint32_t offset, std::uint32_t n, const std::function<void(std::uint8_t*)>& fill) {
        (void)offset;
        (void)n;
        (void)fill;
        return false;
    }
    // Starts playing from the play cursor, looping. False when the device refused.
    virtual bool Play() = 0;
    // Stops; the play cursor stays where the device was.
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
    // Moves the play cursor (meant while stopped).
    virtual void SetPlayPosition(std::uint32_t offset) = 0;
    // True once the device has gone from under the buffer (its server ended, its writes fail for
    // good): the buffer plays no more, whatever is asked of it, and its cursors stand. Any thread.
    virtual bool IsLost() const { return false; }
};

// A sound device the machine offers.
struct AudioDevice {
    std::string id;    // the name that opens it
    std::string name;  // shown name
};

// The playback devices: "default" first, then the other devices ALSA names, each once.
std::vector<AudioDevice> ListAudioDevices();

// A buffer of `bytes` (whole frames) played through the ALSA device `id` by a feeder thread, which
// keeps the device about 100 ms ahead, recovers from under-runs, and never runs ahead of the clock
// by more than the device's own buffer (a device that takes data without pacing, such as a file,
// is thus fed in real time). A device whose writes fail in a way no restart mends (unplugged, its
// sound server or the reader of its pipe gone) is lost. Null when the device does not open in the
// output format.
std::unique_ptr<OutputBuffer> OpenAlsaOutputBuffer(const std::string& id, std::uint32_t bytes);

// A buffer whose play cursor moves with NowMs at the output format's byte rate while playing, and
// plays into nothing: with no device the tracks still take their time and end.
std::unique_ptr<OutputBuffer> CreateNullOutputBuffer(std::uint32_t bytes);

// Asks the system to run the calling thread at a real-time FIFO priority; false (and nothing
// changed) when that is not allowed. Never raises the process as a whole.
bool TryRealTimeFifoForCurrentThread();

}  // namespace platform
