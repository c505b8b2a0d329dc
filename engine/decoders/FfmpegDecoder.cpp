/*
 * Feeds an InputStream to the FFmpeg module and hands the module's PCM to BufferedDecoder. The
 * constructor fills a ByteSource with the four static callbacks, which get the decoder back
 * through the opaque pointer, and opens an audio stream on it. A failed open leaves audio_ null,
 * and GetLength, Refill and Seek each test for that.
 */
#include "engine/decoders/FfmpegDecoder.h"

#include <algorithm>

#include "core/io/InputStream.h"
#include "core/services/ServiceState.h"
#include "engine/decoders/FfmpegModule.h"
#include "engine/decoders/StreamCalls.h"

std::int64_t FfmpegDecoder::ReadBytes(void* opaque, std::uint8_t* buffer, std::int64_t count) {
    auto& decoder = *static_cast<FfmpegDecoder*>(opaque);
    // Cuts the request at end_: with end_ 1000 and the position at 900, a request for 400 bytes
    // becomes 100, and at 1000 it becomes 0.
    if (decoder.end_ >= 0) count = std::min(count, decoder.end_ - decoder.stream_.GetPosition());
    return streamcalls::Read(decoder.stream_, buffer, count);
}

std::int64_t FfmpegDecoder::SeekBytes(void* opaque, std::int64_t offset, int whence) {
    auto& decoder = *static_cast<FfmpegDecoder*>(opaque);
    InputStream& stream = decoder.stream_;
    bool moved = false;
    switch (whence) {
        case 0:
            moved = streamcalls::SeekTo(stream, offset);
            break;
        case 1:
            moved = stream.Seek(offset, InputStream::kSeekFromPosition);
            break;
        case 2:
            // An offset from the end counts from end_ when one is set: end_ 1000 and offset -128
            // seek to 872.
            moved = decoder.end_ >= 0 ? streamcalls::SeekTo(stream, decoder.end_ + offset)
                                      : stream.Seek(offset, InputStream::kSeekFromEnd);
            break;
        default:
            break;
    }
    return moved ? stream.GetPosition() : -1;
}

std::int64_t FfmpegDecoder::StreamLength(void* opaque) {
    auto& decoder = *static_cast<FfmpegDecoder*>(opaque);
    const std::int64_t length = streamcalls::Length(decoder.stream_);
    // A negative length passes through unchanged, and a stream shorter than end_ reports its own
    // length.
    return decoder.end_ >= 0 && length >= 0 ? std::min(length, decoder.end_) : length;
}

// The track's close aborts its stream; the program's stop aborts every media read.
bool FfmpegDecoder::Interrupted(void* opaque) {
    return static_cast<FfmpegDecoder*>(opaque)->stream_.IsAborted() || AreMediaReadsAborted();
}

FfmpegDecoder::FfmpegDecoder(InputStream& stream, const ffmpegmodule::OpenRequest& request, std::int64_t end)
    : BufferedDecoder(kBufferBytes), stream_(stream), end_(end) {
    frameBytes_ = 4;
    const ffmpegmodule::Api* api = LoadFfmpegModule();
    if (!api) return;
    ffmpegmodule::ByteSource source;
    source.opaque = this;
    source.read = &ReadBytes;
    source.seek = &SeekBytes;
    source.length = &StreamLength;
    source.interrupted = &Interrupted;
    // Opening may already read through the callbacks; they use only stream_ and end_, which the
    // initializer list has set.
    audio_.reset(api->open(source, request));
    if (!audio_) return;
    const ffmpegmodule::PcmLayout layout = audio_->Layout();
    // Two channels of 24 bits give 2 * 3 = 6 bytes. No channels, or a depth below 8 bits, gives 0,
    // which is handled as a failed open because Seek divides by this value.
    frameBytes_ = static_cast<std::uint32_t>(layout.channels) * (layout.bits / 8u);
    if (frameBytes_ == 0) {
        audio_.reset();
        frameBytes_ = 4;
        return;
    }
    SetFormat(static_cast<std::uint16_t>(frameBytes_), layout.bits, layout.channels, layout.rate);
    totalFrames_ = audio_->TotalFrames();
}

std::uint64_t FfmpegDecoder::GetLength() { return audio_ ? audio_->LengthFrames() * frameBytes_ : 0; }

std::uint32_t FfmpegDecoder::Refill(std::uint8_t* out, std::uint32_t capacity) {
    if (!audio_) return 0;
    const std::uint32_t got = audio_->Decode(out, capacity);
    // A stream of near length learns its true end from decoding.
    totalFrames_ = audio_->TotalFrames();
    return got;
}

int FfmpegDecoder::Seek(std::uint64_t position) {
    if (!TakeSeekMark()) return kOk;
    // The buffered PCM is dropped before the seek is tried, so it is gone even when kFailed is
    // returned.
    ClearBuffer();
    if (!audio_) return kFailed;
    // The division drops a partial frame: with 6-byte frames, positions 6000 and 6005 both go to
    // frame 1000.
    return audio_->SeekToFrame(position / frameBytes_) ? kOk : kFailed;
}
