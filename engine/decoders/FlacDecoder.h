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
// Seeks to the sample. Same thread rules as Decoder.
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
    bool OnBlock(const std::int32_t* const* channels, std::uint32_t count);
    InputStream& Stream() { return stream_; }

private:
    struct Handle;  // owns the library's stream decoder

    bool Open();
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
};
