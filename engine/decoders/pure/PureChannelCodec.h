#pragma once

#include <cstdint>
#include <memory>

// The per-channel audio codec inside a PURE stream: each channel of a frame is one 20 ms
// transform-coded frame of 960 samples at 48,000 Hz and q kbit/s. A PureDecoder holds two, one
// per channel. One thread: the decoder's.
class PureChannelCodec {
public:
    static constexpr int kFrameSamples = 960;

    virtual ~PureChannelCodec() = default;

    // Clears the whole state for the rate q (kbit/s) and gives the frame's bit count (20 x q);
    // 0 for a rate the codec does not know, after which DecodeFrame does nothing. Also resets
    // the codec after a seek.
    virtual std::uint32_t Init(std::uint32_t q) = 0;

    // Decodes one frame of frame bits / 8 bytes into 960 samples. A frame that is not `good`
    // (its check failed) is concealed from what came before.
    virtual void DecodeFrame(const std::uint8_t* packed, std::int16_t* out, bool good) = 0;
};

// Makes one channel codec; null when none can be had.
using PureCodecMaker = std::unique_ptr<PureChannelCodec> (*)();

// The codec the player's PURE decoder uses: the G.719 decoder (G719ChannelDecoder.h).
std::unique_ptr<PureChannelCodec> MakeDefaultPureCodec();
