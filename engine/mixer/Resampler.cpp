#include "engine/mixer/Resampler.h"

#include <samplerate.h>

#include <cstring>

bool CanResample(std::int32_t srcRate, std::int32_t dstRate) {
    if (srcRate <= 0 || dstRate <= 0) return false;
    if (srcRate == dstRate) return true;
    return src_is_valid_ratio(static_cast<double>(dstRate) / static_cast<double>(srcRate)) != 0;
}

void Resampler::StateDeleter::operator()(SRC_STATE_tag* state) const { src_delete(state); }

Resampler::~Resampler() = default;

void Resampler::Reset() {
    srcRate_ = dstRate_ = channels_ = 0;
    leftoverFrames_ = 0;
    drained_ = false;
    input_.Free();
    state_.reset();
}

std::uint8_t* Resampler::PrepareInput(std::int32_t srcRate, std::int32_t channels, std::int32_t dstRate,
                                      std::uint32_t bytes) {
    // 1. Another conversion than the last one starts afresh.
    if (srcRate != srcRate_ || dstRate != dstRate_ || channels != channels_) Reset();
    if (channels != 1 && channels != 2) return nullptr;
    srcRate_ = srcRate;
    dstRate_ = dstRate;
    channels_ = channels;
    const std::uint64_t carried =
        static_cast<std::uint64_t>(leftoverFrames_) * static_cast<std::uint32_t>(channels) * 4;
    const std::uint64_t total = carried + bytes;
    if (total == 0 || total > UINT32_MAX / 2) return nullptr;
    // The kept frames stay at the front of the buffer (a grown buffer keeps what it held).
    if (!input_.Reserve(static_cast<std::uint32_t>(total))) return nullptr;
    return input_.data() + carried;
}

std::uint32_t Resampler::Process(const std::uint8_t* input, std::uint32_t inputBytes, std::int32_t srcRate,
                                 std::int32_t channels, std::uint8_t* destination, std::int32_t dstRate,
                                 std::uint32_t maxOutputBytes, bool endOfInput) {
    if (!input) inputBytes = 0;
    if (channels == 1 || channels == 2)
        inputBytes = inputBytes / (static_cast<std::uint32_t>(channels) * 4) *
                     (static_cast<std::uint32_t>(channels) * 4);
    if (inputBytes > 0) {
        std::uint8_t* to = PrepareInput(srcRate, channels, dstRate, inputBytes);
        if (!to) {
            Reset();
            return 0;
        }
        std::memcpy(to, input, inputBytes);
    }
    return ProcessPrepared(srcRate, channels, destination, dstRate, inputBytes, maxOutputBytes, endOfInput);
}

std::uint32_t Resampler::ProcessPrepared(std::int32_t srcRate, std::int32_t channels,
                                         std::uint8_t* destination, std::int32_t dstRate,
                                         std::uint32_t inputBytes, std::uint32_t maxOutputBytes,
                                         bool endOfInput) {
    // 1.
    if (srcRate != srcRate_ || dstRate != dstRate_ || channels != channels_) {
        Reset();
        inputBytes = 0;
    }
    // 2. Nothing to convert (at the end: nothing more to drain).
    if (channels != 1 && channels != 2) return 0;
    if (srcRate <= 0 || dstRate <= 0 || !destination) return 0;
    if (inputBytes == 0 && leftoverFrames_ == 0 && (!endOfInput || !state_ || drained_)) return 0;
    // 3.
    srcRate_ = srcRate;
    dstRate_ = dstRate;
    channels_ = channels;
    const std::uint32_t frame = static_cast<std::uint32_t>(channels) * 4;
    inputBytes = inputBytes / frame * frame;
    const std::uint64_t total = inputBytes + static_cast<std::uint64_t>(leftoverFrames_) * frame;
    // 4. The kept frames and the new input lie one behind the other in the input buffer already.
    if (total > input_.size()) {
        Reset();
        return 0;
    }
    std::uint8_t* in = total > 0 ? input_.data() : nullptr;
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
    // 7. The frames the converter did not take move to the front and wait for the next call.
    const long left = data.input_frames - data.input_frames_used;
    leftoverFrames_ = static_cast<std::int32_t>(left);
    if (left > 0 && data.input_frames_used > 0) {
        std::memmove(in, in + static_cast<std::size_t>(data.input_frames_used) * frame,
                     static_cast<std::size_t>(left) * frame);
    }
    // At the end of the input a call with room for output that neither takes input nor gives
    // output has given the last of it. The converter may leave a last input frame unused for ever
    // (it takes it only together with the next one, which never comes): it is dropped, or the
    // tail never ends. A call that took input without output yet is only filling the filter
    // (a short track in the ring whole before its first conversion): more comes out after it.
    if (endOfInput && data.output_frames_gen == 0 && data.input_frames_used == 0 && data.output_frames > 0) {
        drained_ = true;
        leftoverFrames_ = 0;
    }
    return static_cast<std::uint32_t>(data.output_frames_gen) * frame;
}
