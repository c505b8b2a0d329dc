#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/decoders/BufferedDecoder.h"

class InputStream;
struct StreamInfo;

// FLAC, native or in Ogg, through libFLAC's stream decoder. Delivers the samples at their
// declared depth in the smallest whole-byte container: 8-bit streams as unsigned bytes, 12-bit
// ones in 16 bits and 20-bit ones in 24 bits (shifted up to fill the container), 16-, 24- and
// 32-bit ones as they are. Every block is delivered, the first one included, however large.
// Decoding ends where STREAMINFO says the audio ends: once a block reaching its total came, the
// library is not asked for more (it would search whatever follows for another frame). Seeks to
// the sample. Same thread rules as Decoder.
class FlacDecoder final : public BufferedDecoder {
public:
    static constexpr std::uint32_t kBufferBytes = 32768;

    // Opens the stream from its position 0 ("fLaC" or "OggS" first) and decodes its metadata;
    // anything else, or a stream without STREAMINFO, rate or length, leaves length 0.
    FlacDecoder(InputStream& stream, StreamInfo& info);
    ~FlacDecoder() override;

    // With the seek mark: empties the buffer and seeks to the sample position / frame bytes.
    // kFailed when the library could not (the decoder is then flushed and goes on from where the
    // library left it).
    int Seek(std::uint64_t position) override;

    // Called by the library's callbacks (the decoder's thread).
    void OnMetadata(std::uint32_t channels, std::uint32_t bits, std::uint32_t rate, std::uint64_t samples);
    // `endSample` is the stream position behind the block, -1 when its header does not say.
    bool OnBlock(const std::int32_t* const* channels, std::uint32_t count, std::int64_t endSample);
    void OnBlockSizes(std::uint32_t minBlock, std::uint32_t maxBlock, std::uint32_t maxFrameBytes);
    InputStream& Stream() { return stream_; }
    // The library's reads (`searching`: it looks for the next frame's sync code), seeks, length
    // and end test.
    std::int64_t LibraryRead(bool searching, std::uint8_t* buffer, std::int64_t count);
    bool LibrarySeek(std::int64_t offset);
    std::int64_t LibraryLength() const;
    bool LibraryAtEnd();

private:
    struct Handle;  // owns the library's stream decoder

    bool Open();
    std::int64_t FramesEndBound(std::int64_t start) const;
    std::uint32_t Refill(std::uint8_t* out, std::uint32_t capacity) override;
    // Lays out `count` frames of the channels' samples as interleaved PCM at `to`.
    void Interleave(const std::int32_t* const* channels, std::uint32_t count, std::uint8_t* to) const;
    bool HasCodecState() const override { return decoder_ != nullptr; }

    InputStream& stream_;
    std::unique_ptr<Handle> decoder_;
    std::uint32_t channels_ = 0;
    std::uint32_t bits_ = 0;         // declared depth
    std::uint32_t sampleBytes_ = 0;  // container bytes per sample
    std::vector<std::uint8_t> pending_;  // decoded PCM not yet handed to the buffer; only grows
    std::size_t pendingSize_ = 0;        // bytes of it in use
    std::size_t pendingOffset_ = 0;
    // While a refill decodes a block: where in its buffer the block may go and how much room is
    // there (null outside a refill, and once a block was put there); the bytes put there.
    std::uint8_t* direct_ = nullptr;
    std::size_t directRoom_ = 0;
    std::size_t directWritten_ = 0;
    // The stream position behind the last block decoded, -1 before the first.
    std::int64_t decodedEnd_ = -1;
    bool ogg_ = false;
    bool seeking_ = false;            // a seek of the library runs
    std::uint32_t minBlockSize_ = 0;  // STREAMINFO's
    std::int64_t streamEnd_ = -1;     // the stream's length
    std::int64_t audioEnd_ = -1;      // where the audio ends at the latest; -1 unknown
    std::uint8_t lastByte_ = 0;       // the last byte handed to the library
};
