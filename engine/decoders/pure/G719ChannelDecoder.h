#pragma once

#include <cstdint>

#include "engine/decoders/pure/G719Tables.h"
#include "engine/decoders/pure/PureChannelCodec.h"

// One channel of a PURE stream: an ITU-T G.719 decoder (full band, 48,000 Hz, 20 ms frames of
// 960 samples) at one of the twenty rates of 32 to 128 kbit/s, in floating point. A state is used
// by one thread at a time (the PURE decoder's streaming thread); the functions share nothing else
// but constant tables.
namespace g719 {

struct ChannelDecoderState {
    int frameBits = 0;                  // 20 x q; 0 for a rate the codec does not know
    int stationaryBudget = 0;           // bits of a stationary frame's spectrum: frame bits - 3
    int transientBudget = 0;            // and of a transient frame's: frame bits - 1
    float previous[kFrameLength] = {};  // the last frame's coefficients, for concealment
    bool previousTransient = false;
    float overlap[kFrameLength] = {};  // the second half of the last windowed transform
};

// True for the twenty rates: 32 to 88 kbit/s in steps of 4 and 96 to 128 in steps of 8.
bool IsCodecRate(std::uint32_t q);

// Clears the whole state for rate q and gives the frame's bits (20 x q), or 0 for another rate
// (the state then decodes nothing). Also the reset after a seek.
int InitChannelDecoder(std::uint32_t q, ChannelDecoderState& state);

// Decodes one frame of frameBits / 8 bytes into 960 samples. A frame that is not `good` is
// concealed: the last coefficients again, and half of them are kept for the next bad frame, so
// a run of bad frames fades out (a fresh decoder so gives silence). Nothing with frame bits 0.
void DecodeChannelFrame(const std::uint8_t* packed, ChannelDecoderState& state, std::int16_t* out, bool good);

}  // namespace g719

// The channel codec of the player's PURE decoder. One thread: the decoder's.
class G719ChannelCodec final : public PureChannelCodec {
public:
    std::uint32_t Init(std::uint32_t q) override;
    void DecodeFrame(const std::uint8_t* packed, std::int16_t* out, bool good) override;

private:
    g719::ChannelDecoderState state_;
};
