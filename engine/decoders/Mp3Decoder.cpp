/*
 * Decodes MPEG audio to 16-bit PCM with mpg123, whose reads and seeks are redirected to the
 * InputStream through a Reader. Open limits the search for a first frame, fixes the output format
 * and takes the length; Refill and Seek then work on the handle it leaves. When a step of Open
 * fails, the constructor drops the handle and sets the length to 0.
 */
#include "engine/decoders/Mp3Decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <mutex>

#include "core/io/InputStream.h"
#include "core/services/ServiceState.h"
#include "engine/decoders/StreamCalls.h"

namespace {

ssize_t ReadCall(void* user, void* buffer, size_t count) {
    auto& reader = *static_cast<Mp3Decoder::Reader*>(user);
    // Returning 0 looks like the end of the data to mpg123, so an abort ends its reading.
    if (reader.stream->IsAborted() || AreMediaReadsAborted()) return 0;
    std::int64_t wanted = static_cast<std::int64_t>(count);
    // While searchLeft is 0 or more it is a byte budget: with 100 left, a request for 4096 reads
    // at most 100, and once it is used up the library sees the end of the stream.
    if (reader.searchLeft >= 0) wanted = std::min(wanted, reader.searchLeft);
    const std::int64_t got = streamcalls::Read(*reader.stream, buffer, wanted);
    if (reader.searchLeft >= 0) reader.searchLeft -= got;
    return static_cast<ssize_t>(got);
}

off_t SeekCall(void* user, off_t offset, int whence) {
    auto& stream = *static_cast<Mp3Decoder::Reader*>(user)->stream;
    const int origin = whence == SEEK_CUR ? InputStream::kSeekFromPosition
                       : whence == SEEK_END ? InputStream::kSeekFromEnd
                                            : InputStream::kSeekFromStart;
    if (!stream.Seek(offset, origin)) return -1;
    return static_cast<off_t>(stream.GetPosition());
}

}  // namespace

void Mp3Decoder::HandleDelete::operator()(mpg123_handle_struct* h) const { mpg123_delete(h); }

Mp3Decoder::Mp3Decoder(InputStream& stream, StreamInfo& /*info*/) : BufferedDecoder(kBufferBytes), stream_(stream) {
    frameBytes_ = 4;
    if (!Open()) {
        handle_.reset();
        frameBytes_ = 4;
        totalFrames_ = 0;
    }
}

bool Mp3Decoder::Open() {
    // The library's process-wide set-up; once.
    static std::once_flag once;
    // Set only inside call_once, so a failed set-up is not tried again and later opens fail too.
    static bool ready = false;
    std::call_once(once, [] { ready = mpg123_init() == MPG123_OK; });
    if (!ready) return false;

    int error = 0;
    handle_.reset(mpg123_new(nullptr, &error));
    if (!handle_) return false;
    mpg123_handle* h = handle_.get();
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    if (mpg123_replace_reader_handle(h, &ReadCall, &SeekCall, nullptr) != MPG123_OK) return false;
    // The reader is filled in before mpg123_open_handle, which may already read through it. The
    // library keeps its address, so it has to stay in place while the handle is used.
    reader_.stream = &stream_;
    reader_.searchLeft = kFirstFrameSearchBytes;
    if (mpg123_open_handle(h, &reader_) != MPG123_OK) return false;

    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0) return false;
    // The first frame is found, so the budget is lifted; otherwise the scan and the decoding would
    // stop where it runs out.
    reader_.searchLeft = -1;
    // Exactly one output format: 16-bit at the stream's own rate and channels.
    mpg123_format_none(h);
    if (mpg123_format(h, rate, channels, MPG123_ENC_SIGNED_16) != MPG123_OK) return false;

    // The scan goes through the whole stream to get an exact length, so it is left out while the
    // stream is still loading; mpg123_length may then be an estimate.
    if (!stream_.IsLoading() && mpg123_scan(h) != MPG123_OK) return false;
    const off_t length = mpg123_length(h);
    if (length <= 0) return false;
    totalFrames_ = static_cast<std::uint64_t>(length);
    // Two bytes per sample, as the format forced above guarantees: 4 for stereo, 2 for mono.
    frameBytes_ = static_cast<std::uint32_t>(channels) * 2;
    SetFormat(0, 16, static_cast<std::uint16_t>(channels), static_cast<std::uint32_t>(rate));
    return true;
}

std::uint32_t Mp3Decoder::Refill(std::uint8_t* out, std::uint32_t capacity) {
    std::size_t total = 0;
    // A format change or an undecodable frame may give nothing once; a few tries, then the end.
    for (int tries = 0; tries < 4 && total == 0; ++tries) {
        std::size_t done = 0;
        const int result = mpg123_read(handle_.get(), out, capacity, &done);
        total = done;
        // MPG123_NEW_FORMAT and MPG123_NEED_MORE without bytes lead to another try, while other
        // errors without bytes end the loop. Bytes that came along with an error are still
        // delivered.
        if (result == MPG123_DONE || (result != MPG123_OK && result != MPG123_NEW_FORMAT && done == 0 &&
                                      result != MPG123_NEED_MORE)) {
            break;
        }
    }
    return static_cast<std::uint32_t>(total);
}

int Mp3Decoder::Seek(std::uint64_t position) {
    if (!TakeSeekMark()) return kOk;
    ClearBuffer();
    if (!handle_) return kFailed;
    // mpg123 counts samples per channel, which are frames here: byte 176400 of 4-byte frames is
    // sample 44100.
    const off_t sample = static_cast<off_t>(position / frameBytes_);
    return mpg123_seek(handle_.get(), sample, SEEK_SET) < 0 ? kFailed : kOk;
}
