#include "engine/mixer/Resampler.h"

#include <samplerate.h>

#include <cstring>

void Resampler::StateDeleter::operator()(SRC_STATE_tag* state) const { src_delete(state); }

Resampler::~Resampler() = default;

void Resampler::Reset() {
    srcRate_ = dstRate_ = channels_ = 0;
    leftoverFrames_ = 0;
    drained_ = false;
    input_.Free();
    leftover_.Free();
    state_.reset();
}

std::uint32_t Resampler::Process(const std::uint8_t* input, std::uint32_t inputBytes, std::int32_t srcRate,
                                 std::int32_t channels, std::uint8_t* destination, std::int32_t dstRate,
                                 std::uint32_t maxOutputBytes, bool endOfInput) {
    // 1. Another conversion than the last one starts afresh.
    if (srcRate != srcRate_ || dstRate != dstRate_ || channels != channels_) Reset();
    // 2. Nothing to convert (at the end: nothing more to drain).
    if (channels != 1 && channels != 2) return 0;
    if (srcRate <= 0 || dstRate <= 0 || !destination) return 0;
    if (!input) inputBytes = 0;
    if (inputBytes == 0 && leftoverFrames_ == 0 && (!endOfInput || !state_ || drained_)) return 0;
    // 3.
    srcRate_ = srcRate;
    dstRate_ = dstRate;
    channels_ = channels;
    const std::uint32_t frame = static_cast<std::uint32_t>(channels) * 4;
    inputBytes = inputBytes / frame * frame;
    const std::uint64_t carried = static_cast<std::uint64_t>(leftoverFrames_) * frame;
    const std::uint64_t total = inputBytes + carried;
    if (total > UINT32_MAX) {
        Reset();
        return 0;
    }
    // 4. The leftover frames first, then the new input.
    std::uint8_t* in = nullptr;
    if (total > 0) {
        if (carried > leftover_.size()) {
            Reset();
            return 0;
        }
        in = input_.Reserve(static_cast<std::uint32_t>(total));
        if (!in) {
            Reset();
            return 0;
        }
        if (carried > 0) std::memcpy(in, leftover_.data(), carried);
        if (inputBytes > 0) std::memcpy(in + carried, input, inputBytes);
    }
    // 5.
    if (!state_) {
        int error = 0;
        state_.reset(src_new(converterType_, channels, &error));
        if (!state_) {
            Reset();
            return 0;
        }
    }
    // 6.
    SRC_DATA data{};
    // The converter refuses a null input even when it is only drained.
    static const float kNoInput[2] = {0.0f, 0.0f};
    data.data_in = in ? reinterpret_cast<const float*>(in) : kNoInput;
    data.data_out = reinterpret_cast<float*>(destination);
    data.input_frames = static_cast<long>(total / frame);
    data.output_frames = static_cast<long>(maxOutputBytes / frame);
    data.src_ratio = static_cast<double>(dstRate) / static_cast<double>(srcRate);
    data.end_of_input = endOfInput ? 1 : 0;
    if (src_process(state_.get(), &data) != 0) {
        Reset();
        return 0;
    }
    // 7. The frames the converter did not take wait for the next call.
    const long left = data.input_frames - data.input_frames_used;
    leftoverFrames_ = static_cast<std::int32_t>(left);
    if (left > 0) {
        const std::uint32_t bytes = static_cast<std::uint32_t>(left) * frame;
        std::uint8_t* keep = leftover_.Reserve(bytes);
        if (!keep) {
            Reset();
            return 0;
        }
        std::memmove(keep, in + static_cast<std::size_t>(data.input_frames_used) * frame, bytes);
    }
    // At the end of the input a call with room for output that gives nothing has given the last
    // of it. The converter may leave a last input frame unused for ever (it takes it only
    // together with the next one, which never comes): it is dropped, or the tail never ends.
    if (endOfInput && data.output_frames_gen == 0 && data.output_frames > 0) {
        drained_ = true;
        leftoverFrames_ = 0;
    }
    return static_cast<std::uint32_t>(data.output_frames_gen) * frame;
}
