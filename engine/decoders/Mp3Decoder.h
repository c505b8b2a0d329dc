#pragma once

#include <cstdint>
#include <memory>

#include "engine/decoders/BufferedDecoder.h"

class InputStream;
struct StreamInfo;
struct mpg123_handle_struct;

// MPEG audio layers 1 to 3 through mpg123, read through the stream's Read and Seek. Delivers
// 16-bit PCM at the stream's own rate and channels; the length is the library's exact count
// after a scan of the whole file (its estimate while the stream is still loading); encoder delay
// and padding from a LAME or Xing tag are removed. Seeks to the sample. Same thread rules as
// Decoder.
//
// The library looks for the first frame as far as the stream goes (behind a RIFF header it walks
// the chunks to the data), so a large file that holds no MPEG audio would be read whole: until the
// format is known it is handed at most kFirstFrameSearchBytes. The track's close and the
// program's stop end every read, the length scan's too.
class Mp3Decoder final : public BufferedDecoder {
public:
    static constexpr std::uint32_t kBufferBytes = 32768;
    static constexpr std::int64_t kFirstFrameSearchBytes = 2 << 20;

    // What the library's read callback reads through. Public for the callbacks only.
    struct Reader {
        InputStream* stream = nullptr;
        std::int64_t searchLeft = -1;  // bytes the search for the first frame may still read; -1: no bound
    };

    // Opens the stream from its position 0; a stream the library does not take leaves length 0.
    Mp3Decoder(InputStream& stream, StreamInfo& info);

    // With the seek mark: empties the buffer and seeks the library to the sample position /
    // frame bytes; kFailed when it cannot (beyond the end, an unreadable stream).
    int Seek(std::uint64_t position) override;

private:
    struct HandleDelete {
        void operator()(mpg123_handle_struct* h) const;
    };

    bool Open();
    std::uint32_t Refill(std::uint8_t* out, std::uint32_t capacity) override;
    bool HasCodecState() const override { return handle_ != nullptr; }

    InputStream& stream_;
    Reader reader_;
    std::unique_ptr<mpg123_handle_struct, HandleDelete> handle_;
};
