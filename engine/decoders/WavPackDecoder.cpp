/*
 * Feeds libwavpack from an InputStream and packs the 32-bit samples it returns into PCM bytes. The
 * decoder hands itself to the library as the callback id, and the callbacks find the stream
 * through it. Opening the context fixes the frame size, which Refill and Seek both divide by. Seek
 * empties the buffer before it moves the library, so bytes decoded at the old position are not
 * delivered after it.
 */
#include "engine/decoders/WavPackDecoder.h"

#include <wavpack/wavpack.h>

#include <algorithm>
#include <cstring>

#include "core/io/InputStream.h"
#include "engine/decoders/StreamCalls.h"

namespace {

InputStream& StreamOf(void* id) { return static_cast<WavPackDecoder*>(id)->Stream(); }

int32_t ReadCall(void* id, void* data, int32_t count) {
    return static_cast<int32_t>(streamcalls::Read(StreamOf(id), data, count));
}
int64_t PositionCall(void* id) { return StreamOf(id).GetPosition(); }
int SeekAbsCall(void* id, int64_t position) { return streamcalls::SeekTo(StreamOf(id), position) ? 0 : -1; }
int SeekRelCall(void* id, int64_t delta, int mode) {
    const int origin = mode == SEEK_CUR ? InputStream::kSeekFromPosition
                       : mode == SEEK_END ? InputStream::kSeekFromEnd
                                          : InputStream::kSeekFromStart;
    return StreamOf(id).Seek(delta, origin) ? 0 : -1;
}
// Steps the stream back one byte and stores nothing, so the next read gives the stream's own byte,
// not `c`.
int PushBackCall(void* id, int c) { return StreamOf(id).Skip(-1) ? c : EOF; }
int64_t LengthCall(void* id) { return streamcalls::Length(StreamOf(id)); }
int CanSeekCall(void*) { return 1; }

// The null slots are writing, truncating and closing: the library only reads here, and closing the
// context leaves the stream open for its owner.
WavpackStreamReader64 kReader = {&ReadCall,  nullptr,    &PositionCall, &SeekAbsCall, &SeekRelCall,
                                 &PushBackCall, &LengthCall, &CanSeekCall, nullptr, nullptr};

}  // namespace

void WavPackDecoder::ContextClose::operator()(WavpackContext* c) const { WavpackCloseFile(c); }

WavPackDecoder::WavPackDecoder(InputStream& stream, StreamInfo& /*info*/)
    : BufferedDecoder(kBufferBytes), stream_(stream) {
    frameBytes_ = 4;
    if (!Open()) {
        // A stream refused after the library opened it still has a context; dropping it makes
        // Refill return 0 and Seek fail.
        context_.reset();
        frameBytes_ = 4;
        totalFrames_ = 0;
    }
}

bool WavPackDecoder::Open() {
    char error[80] = {};
    context_.reset(WavpackOpenFileInputEx64(&kReader, this, nullptr, error, 0, 0));
    if (!context_) return false;
    WavpackContext* c = context_.get();
    const int channels = WavpackGetNumChannels(c);
    const int bytes = WavpackGetBytesPerSample(c);
    const std::uint32_t rate = WavpackGetSampleRate(c);
    const std::int64_t samples = WavpackGetNumSamples64(c);
    if ((WavpackGetMode(c) & MODE_FLOAT) != 0) return false;
    // Checked before the casts to unsigned; a sample count of -1, the library's unknown length, is
    // refused here too.
    if (channels <= 0 || channels > 8 || bytes < 1 || bytes > 4 || rate == 0 || samples <= 0) return false;
    channels_ = static_cast<std::uint32_t>(channels);
    sampleBytes_ = static_cast<std::uint32_t>(bytes);
    frameBytes_ = channels_ * sampleBytes_;
    totalFrames_ = static_cast<std::uint64_t>(samples);
    // The depth announced is the container's: 20-bit samples held in 3 bytes are announced as
    // 24-bit.
    SetFormat(0, static_cast<std::uint16_t>(bytes * 8), static_cast<std::uint16_t>(channels), rate);
    return true;
}

// The library gives each sample right-justified in 32 bits at the container's width; they are
// written as little-endian bytes of that width. Several unpacks of at most kMaxUnpack samples
// per channel fill the buffer.
std::uint32_t WavPackDecoder::Refill(std::uint8_t* out, std::uint32_t capacity) {
    if (!context_) return 0;
    std::uint8_t* to = out;
    for (;;) {
        // Only whole frames are written. With 32768 bytes and 6-byte frames there is room for
        // 5461: one unpack of 4096, one of 1365, and 2 bytes stay unused.
        const std::uint32_t room = static_cast<std::uint32_t>(capacity - (to - out)) / frameBytes_;
        const std::uint32_t count = std::min(kMaxUnpack, room);
        if (count == 0) break;
        unpacked_.resize(static_cast<std::size_t>(kMaxUnpack) * channels_);
        const std::uint32_t got = WavpackUnpackSamples(context_.get(), unpacked_.data(), count);
        if (got == 0) break;
        const std::size_t values = static_cast<std::size_t>(got) * channels_;
        const std::int32_t* from = unpacked_.data();
        switch (sampleBytes_) {
            case 1:
                // Shifts the signed range to unsigned: -128 becomes 0, 0 becomes 128, 127 becomes
                // 255.
                for (std::size_t i = 0; i < values; ++i) *to++ = static_cast<std::uint8_t>(from[i] + 128);  // unsigned
                break;
            case 2:
                // Whole 16-bit values (this system is little-endian), a loop the compiler widens.
                for (std::size_t i = 0; i < values; ++i) {
                    const auto v = static_cast<std::int16_t>(from[i]);
                    std::memcpy(to + 2 * i, &v, 2);
                }
                to += 2 * values;
                break;
            default:
                for (std::size_t i = 0; i < values; ++i) {
                    const auto v = static_cast<std::uint32_t>(from[i]);
                    // Lowest byte first: at 3 bytes 0x123456 is written as 56 34 12, and the sign
                    // extension above is dropped.
                    for (std::uint32_t b = 0; b < sampleBytes_; ++b) *to++ = static_cast<std::uint8_t>(v >> (8 * b));
                }
                break;
        }
        if (got < count) break;
    }
    return static_cast<std::uint32_t>(to - out);
}

int WavPackDecoder::Seek(std::uint64_t position) {
    // Without the mark nothing moves and the buffered bytes stay valid.
    if (!TakeSeekMark()) return kOk;
    ClearBuffer();
    if (!context_) return kFailed;
    // The byte position is rounded down to a frame: 10 with 4-byte frames seeks to sample 2.
    return WavpackSeekSample64(context_.get(), static_cast<std::int64_t>(position / frameBytes_)) ? kOk : kFailed;
}
