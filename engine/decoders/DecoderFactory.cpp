#include "engine/decoders/DecoderFactory.h"

#include "core/io/InputStream.h"
#include "engine/decoders/DecoderRegistry.h"
#include "engine/decoders/StreamProbes.h"

namespace {

// First words of a payload, read as little-endian 32-bit values.
constexpr std::uint32_t kDtsSync = 0x0180FE7F;   // 7F FE 80 01
constexpr std::uint32_t kPureMagic = 0x45525550;  // "PURE"
constexpr std::uint32_t kAsfGuidStart = 0x75B22630;  // 30 26 B2 75

constexpr std::int64_t k100nsPerSecond = 10000000;

// The most zero padding read in front of a payload. A stream still zero behind it holds nothing an
// own decoder could find within a bounded read (a large file of zeros is refused after 1 MiB, not
// read whole).
constexpr std::int64_t kMaxZeroPadding = std::int64_t{1} << 20;

enum class ZeroRun { NonZero, End, TooLong };

// Reads past zero bytes from the position. NonZero with the stream at the first non-zero byte;
// End when the stream ends inside the zeros; TooLong after kMaxZeroPadding of them.
ZeroRun SkipZeros(InputStream& stream) {
    std::uint8_t block[4096];
    for (std::int64_t read = 0; read < kMaxZeroPadding;) {
        const std::int64_t got = stream.Read(block, sizeof block);
        if (got <= 0) return ZeroRun::End;
        for (std::int64_t i = 0; i < got; ++i) {
            if (block[i] != 0) return stream.Skip(i - got) ? ZeroRun::NonZero : ZeroRun::End;
        }
        read += got;
    }
    return ZeroRun::TooLong;
}

// Step 3 of the factory: the probe loop over the payload's first word. Gives the type to build,
// and sets `giveUp` when the stream itself says no decoder is to be built.
CodecType ProbeFirstWord(InputStream& stream, StreamInfo& info, CodecType type, bool& giveUp) {
    giveUp = false;
    for (;;) {
        std::uint32_t word = 0;
        if (!stream.ReadU32LE(word)) {
            giveUp = true;
            return type;
        }
        switch (word) {
            case 0:
                switch (SkipZeros(stream)) {
                    case ZeroRun::End: return type;
                    case ZeroRun::TooLong: giveUp = true; return type;
                    case ZeroRun::NonZero: break;
                }
                info.dataOffset = stream.GetPosition();
                continue;
            case kDtsSync:
                return CodecType::Dts;
            case kPureMagic:
                return CodecType::Pure;
            case kAsfGuidStart:
                giveUp = true;
                return CodecType::Wma;
            default:
                return type;
        }
    }
}

}  // namespace

std::int64_t FramesToDuration(std::uint64_t frames, std::uint32_t rate) {
    if (rate == 0) return 0;
    const std::uint64_t whole = frames / rate;
    const std::uint64_t part = frames % rate;
    if (whole > static_cast<std::uint64_t>(INT64_MAX / k100nsPerSecond)) return INT64_MAX;
    return static_cast<std::int64_t>(whole) * k100nsPerSecond +
           static_cast<std::int64_t>(part * k100nsPerSecond / rate);
}

void DestroyDecoder(DecoderSlot& slot) {
    slot.decoder.reset();
    slot.codecType = CodecType::None;
}

bool CreateDecoder(InputStream* stream, DecoderSlot& slot, CodecType fromExtension) {
    // 1. Destroy the previous decoder.
    DestroyDecoder(slot);
    slot.duration = slot.startTime = slot.stopTime = 0;
    if (!stream || !slot.info) return false;
    StreamInfo& info = *slot.info;

    // 2. Leading ID3v2 tags, from the true start of the data.
    stream->SetBaseOffset(0);
    if (!stream->Seek(0, InputStream::kSeekFromStart)) return false;
    SkipId3v2Tags(*stream, info);

    // 3. The first word of the payload.
    bool giveUp = false;
    CodecType type = ProbeFirstWord(*stream, info, fromExtension, giveUp);
    info.codecType = type;
    if (giveUp) return false;

    // 4. From now on position 0 is the payload's first byte.
    stream->SetBaseOffset(info.dataOffset);

    // 5. MP4 files holding ALAC have no own decoder.
    if (HasAlacTrack(*stream)) type = CodecType::Alac;
    info.codecType = type;

    // 6. Build by type: the registry's rows for it, in order.
    std::unique_ptr<Decoder> decoder;
    for (const DecoderRow& row : DecoderRows()) {
        if (row.wanted != type) continue;
        if (!stream->Seek(0, InputStream::kSeekFromStart)) break;
        decoder = row.make(*stream, info);
        if (!decoder) return false;  // out of memory
        if (decoder->GetLength() > 0) {
            type = row.builds;
            break;
        }
        decoder.reset();
    }
    info.codecType = type;
    if (!decoder) return false;

    // 7.-9. Store it, stand at its start, and set the seeking state.
    const std::int64_t duration = FramesToDuration(decoder->GetTotalFrames(), decoder->GetFormat().samplesPerSec);
    if (duration <= 0) return false;
    decoder->SeekChecked(0);
    slot.decoder = std::move(decoder);
    slot.codecType = type;
    slot.duration = duration;
    slot.stopTime = duration;
    slot.startTime = 0;
    return true;
}
