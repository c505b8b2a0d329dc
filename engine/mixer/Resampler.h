#pragma once

#include <cstdint>
#include <memory>

#include "engine/pcm/ByteBuffer.h"

struct SRC_STATE_tag;

// Whether audio at srcRate can be brought to dstRate: the same rate, or a ratio the converter
// takes (libsamplerate works between 1/256 and 256, so 48000 Hz output needs at least 188 Hz).
// Any thread.
bool CanResample(std::int32_t srcRate, std::int32_t dstRate);

// Rate conversion of interleaved 32-bit float audio (mono or stereo) with libsamplerate. The
// input frames a call does not consume are kept at the front of the input buffer, and the next
// call's input is written right behind them. One per PcmRing, used under that ring's lock.
class Resampler {
public:
    Resampler() = default;
    explicit Resampler(std::int32_t converterType) : converterType_(converterType) {}
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    // Converts `inputBytes` of float frames at srcRate into at most maxOutputBytes at dstRate and
    // returns the bytes written to `destination`. Rates or channels other than the last call's
    // reset first. With `endOfInput` the converter is told that no more input follows: it gives
    // out what it still holds (a call with no new input then drains it). 0 for channels other
    // than 1 or 2, for no input without the end flag, and on a converter error (which resets it).
    std::uint32_t Process(const std::uint8_t* input, std::uint32_t inputBytes, std::int32_t srcRate,
                          std::int32_t channels, std::uint8_t* destination, std::int32_t dstRate,
                          std::uint32_t maxOutputBytes, bool endOfInput);
    // The same without a copy of the input: PrepareInput gives room for `bytes` of new input right
    // behind the frames kept from the last call (resetting first for another conversion than the
    // last one; null for channels other than 1 or 2 or when memory ran out), the caller writes
    // them there, and ProcessPrepared converts the kept frames and `inputBytes` of them.
    std::uint8_t* PrepareInput(std::int32_t srcRate, std::int32_t channels, std::int32_t dstRate,
                               std::uint32_t bytes);
    std::uint32_t ProcessPrepared(std::int32_t srcRate, std::int32_t channels, std::uint8_t* destination,
                                  std::int32_t dstRate, std::uint32_t inputBytes,
                                  std::uint32_t maxOutputBytes, bool endOfInput);
    // Rates, channels and leftover to 0; the buffer freed; the converter deleted.
    void Reset();

    // The end of the input was passed and the converter may still hold output.
    bool HasTail() const { return state_ != nullptr && !drained_; }
    std::int32_t LeftoverFrames() const { return leftoverFrames_; }

private:
    struct StateDeleter {
        void operator()(SRC_STATE_tag* state) const;
    };

    std::int32_t srcRate_ = 0;
    std::int32_t dstRate_ = 0;
    std::int32_t channels_ = 0;
    std::int32_t leftoverFrames_ = 0;
    std::int32_t converterType_ = 2;  // SRC_SINC_FASTEST
    bool drained_ = false;            // the end was passed and nothing more came out
    ByteBuffer input_;                // the kept frames, then the new input
    std::unique_ptr<SRC_STATE_tag, StateDeleter> state_;
};
