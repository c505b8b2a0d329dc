#pragma once

#include <cstdint>
#include <memory>

#include "engine/decoders/Decoder.h"

// The buffered read that every decoder shares: decoded PCM waits in a buffer of fixed size,
// and Read copies it out, refilling one codec piece at a time. After each refill that produced
// data the reading thread sleeps 1 ms, so a decoder never takes a whole core while it fills a
// ring. Same thread rules as Decoder.
class BufferedDecoder : public Decoder {
public:
    // Buffered read: copies out what is buffered and refills while the request is larger than
    // the buffer holds; stops at a refill that produces nothing (the end or a codec error).
    // kFailed without codec state.
    int Read(std::uint8_t* buffer, std::uint32_t length, std::uint32_t& got) override;

    // Whether a refill that produced data is followed by the 1 ms pause (on unless turned off).
    // A tool that decodes a file as fast as it can, with no player beside it, turns it off.
    void SetRefillPause(bool on) { refillPause_ = on; }

protected:
    // A buffer of `capacity` bytes; a capacity that cannot be had leaves the decoder without a
    // buffer, and every refill then produces nothing.
    explicit BufferedDecoder(std::uint32_t capacity);

    // Decodes the next piece into `out` (room for `capacity` bytes, always the buffer's start)
    // and gives the byte count; 0 at the end or on a codec error.
    virtual std::uint32_t Refill(std::uint8_t* out, std::uint32_t capacity) = 0;

    // False when the codec state could not be opened: Read then gives kFailed.
    virtual bool HasCodecState() const { return true; }

    // Drops what is buffered (a seek does this).
    void ClearBuffer() {
        buffered_ = 0;
        readOffset_ = 0;
    }

private:
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::uint32_t capacity_ = 0;
    std::uint32_t buffered_ = 0;    // bytes not yet delivered
    std::uint32_t readOffset_ = 0;  // of the next byte to deliver
    bool refillPause_ = true;
};
