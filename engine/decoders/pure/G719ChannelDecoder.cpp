/*
 * Turns a packed frame into 960 samples: the transient bit picks the budget, the spectrum decoder
 * gives the coefficients, and the first half of the windowed inverse transform is added to the
 * second half kept from the frame before. A bad frame takes the stored coefficients instead and
 * then goes the same way. Init must come first and frames must follow in stream order, since the
 * overlap and the stored spectrum carry over between calls.
 */
#include "engine/decoders/pure/G719ChannelDecoder.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/decoders/pure/G719BitReader.h"
#include "engine/decoders/pure/G719Spectrum.h"
#include "engine/decoders/pure/G719Transform.h"

namespace g719 {

bool IsCodecRate(std::uint32_t q) {
    if (q >= 32 && q <= 88) return q % 4 == 0;
    if (q >= 96 && q <= 128) return q % 8 == 0;
    return false;
}

int InitChannelDecoder(std::uint32_t q, ChannelDecoderState& state) {
    state = ChannelDecoderState{};
    if (!IsCodecRate(q)) return 0;
    // Accepted rates are multiples of 4, so a frame is whole bytes, as PaddedFrame needs: 32 gives
    // 640 bits, or 80 bytes.
    state.frameBits = static_cast<int>(20 * q);
    // Besides the transient bit, 2 bits are held back for the noise level, which is read after the
    // indices.
    state.stationaryBudget = state.frameBits - 3;
    state.transientBudget = state.frameBits - 1;
    return state.frameBits;
}

void DecodeChannelFrame(const std::uint8_t* packed, ChannelDecoderState& state, std::int16_t* out,
                        bool good) {
    if (state.frameBits == 0) return;
    float coefficients[kFrameLength];
    bool transient = false;
    if (good) {
        // Every good frame sets the budgets again from its own size.
        state.stationaryBudget = state.frameBits - 3;
        state.transientBudget = state.frameBits - 1;
        const PaddedFrame frame(packed, state.frameBits);
        BitReader reader(frame);
        transient = reader.Bit() != 0;
        DecodeSpectrum(reader, transient ? state.transientBudget : state.stationaryBudget, transient,
                       coefficients);
        std::copy(std::begin(coefficients), std::end(coefficients), state.previous);
        state.previousTransient = transient;
    } else {
        std::copy(std::begin(state.previous), std::end(state.previous), coefficients);
        // Halved after the copy, so a run of bad frames uses the coefficients at 1, then 1/2, then
        // 1/4.
        for (float& v : state.previous) v *= 0.5f;
        transient = state.previousTransient;
    }

    const InverseTransform& transform = SharedInverseTransform();
    float signal[2 * kFrameLength];
    transform.Run(coefficients, transient, signal);
    const float* window = transform.Window();
    for (int i = 0; i < kFrameLength; ++i) {
        const float v = signal[i] * window[i] + state.overlap[i];
        // Clipped, then truncated toward zero.
        out[i] = static_cast<std::int16_t>(std::clamp(v, -32768.0f, 32767.0f));
        // Replaced only once the old value has gone into this sample.
        state.overlap[i] = signal[kFrameLength + i] * window[kFrameLength + i];
    }
}

}  // namespace g719

std::uint32_t G719ChannelCodec::Init(std::uint32_t q) {
    return static_cast<std::uint32_t>(g719::InitChannelDecoder(q, state_));
}

void G719ChannelCodec::DecodeFrame(const std::uint8_t* packed, std::int16_t* out, bool good) {
    g719::DecodeChannelFrame(packed, state_, out, good);
}
