#include "engine/decoders/PureDecoder.h"

#include <algorithm>
#include <cstring>

#include "core/io/InputStream.h"
#include "core/text/Crc8.h"
#include "engine/decoders/StreamCalls.h"

PureDecoder::PureDecoder(InputStream& stream, StreamInfo& /*info*/)
    : BufferedDecoder(pure::kFramePcmBytes), stream_(stream) {
    Open(&MakeDefaultPureCodec);
}

PureDecoder::PureDecoder(InputStream& stream, PureCodecMaker makeCodec)
    : BufferedDecoder(pure::kFramePcmBytes), stream_(stream) {
    Open(makeCodec);
}

void PureDecoder::Open(PureCodecMaker makeCodec) {
    frameBytes_ = 4;
    totalFrames_ = 0;
    std::uint8_t head[pure::kHeaderBytes];
    if (stream_.ReadFully(head, sizeof head) != sizeof head || !pure::ParseHeader(head, header_)) return;
    left_ = makeCodec ? makeCodec() : nullptr;
    right_ = makeCodec ? makeCodec() : nullptr;
    if (!left_ || !right_) return;
    const std::uint32_t bits = 20u * header_.q;
    if (left_->Init(header_.q) != bits || right_->Init(header_.q) != bits) return;
    q_ = header_.q;
    payload_.resize(pure::PayloadBytes(q_));
    totalFrames_ = header_.totalPcmBytes / 4;
    SetFormat(4, 16, 2, pure::kRate);
}

// Finds the next frame and reads it into payload_ (descrambled); false at the end of the stream.
// A frame whose sync byte holds where the previous one ended is taken, and decoded as bad when
// its check fails. One whose sync byte does not hold is looked for again one byte before that
// place, then byte by byte behind it; during that walk a place counts only when its check holds
// too (a sync byte alone matches one place in 256 of the payload).
bool PureDecoder::ReadFrame(bool& good) {
    const std::uint32_t size = pure::PayloadBytes(q_);
    const std::int64_t expected = stream_.GetPosition();
    std::int64_t at = expected;
    for (;;) {
        std::uint8_t head[4];
        if (!streamcalls::SeekTo(stream_, at) || stream_.ReadFully(head, 4) != 4) return false;
        const bool walking = at != expected;
        if (pure::InSync(head, q_)) {
            if (stream_.ReadFully(payload_.data(), size) != size) return false;
            pure::Descramble(payload_.data(), size, static_cast<std::uint16_t>(head[1] | (head[2] << 8)));
            good = Crc8(payload_.data(), size) == head[0];
            if (good || !walking) return true;
        }
        if (!walking && at > static_cast<std::int64_t>(pure::kHeaderBytes)) {
            at = expected - 1;
        } else {
            at = std::max(at, expected) + 1;
        }
    }
}

std::uint32_t PureDecoder::Refill(std::uint8_t* out, std::uint32_t capacity) {
    if (q_ == 0 || capacity < pure::kFramePcmBytes) return 0;
    if (framesDecoded_ >= header_.frameCount) return 0;
    bool good = false;
    if (!ReadFrame(good)) return 0;
    const std::uint32_t size = pure::PayloadBytes(q_);

    std::int16_t left[PureChannelCodec::kFrameSamples], right[PureChannelCodec::kFrameSamples];
    left_->DecodeFrame(payload_.data(), left, good);
    right_->DecodeFrame(payload_.data() + size / 2, right, good);
    std::uint8_t* to = out;
    for (std::uint32_t i = 0; i < pure::kFrameSamples; ++i) {
        for (const std::int16_t v : {left[i], right[i]}) {
            const auto u = static_cast<std::uint16_t>(v);
            *to++ = static_cast<std::uint8_t>(u);
            *to++ = static_cast<std::uint8_t>(u >> 8);
        }
    }

    ++framesDecoded_;
    std::uint32_t bytes = pure::kFramePcmBytes;
    if (framesDecoded_ >= header_.frameCount) {
        const std::uint32_t rest = header_.totalPcmBytes % pure::kFramePcmBytes;
        if (rest != 0) bytes = rest;
    }
    if (skip_ != 0) {
        const std::uint32_t drop = std::min(skip_, bytes);
        std::memmove(out, out + drop, bytes - drop);
        bytes -= drop;
        skip_ = 0;
    }
    return bytes;
}

int PureDecoder::Seek(std::uint64_t position) {
    if (!TakeSeekMark()) return kOk;
    if (q_ == 0) return kOk;
    ClearBuffer();
    const std::uint64_t frame = position / pure::kFramePcmBytes;
    skip_ = static_cast<std::uint32_t>(position % pure::kFramePcmBytes);
    framesDecoded_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(frame, header_.frameCount));
    const std::int64_t offset = static_cast<std::int64_t>(pure::kHeaderBytes + frame * pure::FrameBytes(q_));
    if (!streamcalls::SeekTo(stream_, offset)) return kFailed;
    left_->Init(q_);
    right_->Init(q_);
    return kOk;
}
