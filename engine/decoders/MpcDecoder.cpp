/*
 * Joins an InputStream to libmpcdec's reader callbacks and turns the demuxer's float samples into
 * interleaved 16-bit PCM. Opening gives the library a callback record whose data pointer leads
 * back to the decoder, and through it to the stream. Refill and Seek then drive the same demuxer,
 * so its position and the stream's move together. After a failed open there is no demuxer: refills
 * give nothing and a marked seek fails.
 */
#include "engine/decoders/MpcDecoder.h"

#include <mpc/mpcdec.h>

#include <cmath>
#include <limits>
#include <new>

#include "core/io/InputStream.h"
#include "engine/decoders/StreamCalls.h"

struct MpcDecoder::Reader {
    mpc_reader calls{};
};

namespace {

InputStream& StreamOf(mpc_reader* r) { return static_cast<MpcDecoder*>(r->data)->Stream(); }

mpc_int32_t ReadCall(mpc_reader* r, void* buffer, mpc_int32_t size) {
    return static_cast<mpc_int32_t>(streamcalls::Read(StreamOf(r), buffer, size));
}
mpc_bool_t SeekCall(mpc_reader* r, mpc_int32_t offset) { return streamcalls::SeekTo(StreamOf(r), offset); }
mpc_int32_t TellCall(mpc_reader* r) { return static_cast<mpc_int32_t>(StreamOf(r).GetPosition()); }
mpc_int32_t SizeCall(mpc_reader* r) {
    const std::int64_t end = streamcalls::Length(StreamOf(r));
    // A length above 2,147,483,647 does not fit the callback's 32-bit result, so it is reported as
    // unknown instead of wrapping.
    return end < 0 || end > std::numeric_limits<mpc_int32_t>::max() ? -1 : static_cast<mpc_int32_t>(end);
}
mpc_bool_t CanSeekCall(mpc_reader*) { return MPC_TRUE; }

std::int16_t ToPcm16(float sample) {
    const float scaled = sample * 32768.0f;
    // The negated test is what catches NaN, since every comparison with it is false. Examples: 0.5
    // gives 16384, and 1.0 scales to 32768 and is clipped to 32767.
    if (!(scaled > -32768.0f)) return -32768;  // NaN too
    if (scaled >= 32767.0f) return 32767;
    return static_cast<std::int16_t>(scaled);  // truncation toward zero
}

}  // namespace

void MpcDecoder::DemuxExit::operator()(mpc_demux_t* d) const { mpc_demux_exit(d); }

MpcDecoder::MpcDecoder(InputStream& stream, StreamInfo& /*info*/) : BufferedDecoder(kBufferBytes), stream_(stream) {
    frameBytes_ = 4;
    if (!Open()) {
        // Open can fail after the demuxer was made, for example on three channels; DecodePiece and
        // Seek tell a closed decoder by the null pointer.
        demux_.reset();
        frameBytes_ = 4;
        totalFrames_ = 0;
    }
}

MpcDecoder::~MpcDecoder() = default;

bool MpcDecoder::Open() {
    reader_.reset(new (std::nothrow) Reader);
    if (!reader_) return false;
    reader_->calls = mpc_reader{&ReadCall, &SeekCall, &TellCall, &SizeCall, &CanSeekCall, this};
    demux_.reset(mpc_demux_init(&reader_->calls));
    if (!demux_) return false;
    mpc_streaminfo si{};
    mpc_demux_get_info(demux_.get(), &si);
    const mpc_int64_t samples = mpc_streaminfo_get_length_samples(&si);
    // Zero channels would make frameBytes_ 0, by which Seek divides.
    if (si.channels == 0 || si.channels > 2 || si.sample_freq == 0 || samples <= 0) return false;
    channels_ = si.channels;
    frameBytes_ = channels_ * 2;
    totalFrames_ = static_cast<std::uint64_t>(samples);
    SetFormat(0, 16, static_cast<std::uint16_t>(channels_), si.sample_freq);
    return true;
}

// One decoded frame (1,152 samples per channel) per refill; frames that hold no samples (the
// decoder's start-up) are passed over.
std::uint32_t MpcDecoder::Refill(std::uint8_t* out, std::uint32_t capacity) {
    std::uint32_t filled = 0;
    // With 32,768 bytes free, seven full stereo pieces of 4,608 bytes fit; the 512 left over end
    // the loop.
    while (capacity - filled >= kMaxPieceBytes) {
        const std::uint32_t n = DecodePiece(out + filled, capacity - filled);
        if (n == 0) break;
        filled += n;
    }
    return filled;
}

std::uint32_t MpcDecoder::DecodePiece(std::uint8_t* out, std::uint32_t capacity) {
    if (!demux_) return 0;
    MPC_SAMPLE_FORMAT samples[MPC_DECODER_BUFFER_LENGTH];
    for (;;) {
        mpc_frame_info frame{};
        frame.buffer = samples;
        // The library reports the end of the stream as bits == -1 with an OK status, so both are
        // tested.
        if (mpc_demux_decode(demux_.get(), &frame) != MPC_STATUS_OK || frame.bits == -1) return 0;
        if (frame.samples == 0) continue;
        std::uint32_t values = frame.samples * channels_;
        if (values * 2 > capacity) values = capacity / 2 / channels_ * channels_;
        auto* to = out;
        for (std::uint32_t i = 0; i < values; ++i) {
            const std::uint16_t v = static_cast<std::uint16_t>(ToPcm16(samples[i]));
            *to++ = static_cast<std::uint8_t>(v);
            *to++ = static_cast<std::uint8_t>(v >> 8);
        }
        return values * 2;
    }
}

int MpcDecoder::Seek(std::uint64_t position) {
    if (!TakeSeekMark()) return kOk;
    if (!demux_) return kFailed;
    if (mpc_demux_seek_sample(demux_.get(), position / frameBytes_) != MPC_STATUS_OK) return kFailed;
    ClearBuffer();
    return kOk;
}
