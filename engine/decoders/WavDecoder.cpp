#include "engine/decoders/WavDecoder.h"

#include <cstring>

#include "core/io/InputStream.h"

namespace {

// Shortest and longest PCM sample the renderer converts, in bytes per channel.
constexpr std::uint32_t kMinSampleBytes = 1;
constexpr std::uint32_t kMaxSampleBytes = 4;
// Chunk headers walked before "data": a real file has a handful; "RIFF" followed by zeros reads
// as one empty chunk after another and is given up after this many (32 KiB), not read whole.
constexpr int kMaxChunkHeaders = 4096;

std::uint32_t U32At(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t U16At(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

bool IsId(const std::uint8_t* p, const char (&id)[5]) { return std::memcmp(p, id, 4) == 0; }

}  // namespace

WavDecoder::WavDecoder(InputStream& stream, StreamInfo& /*info*/) : BufferedDecoder(kBufferBytes), stream_(stream) {
    frameBytes_ = 0;
    if (!ParseHeader()) {
        frameBytes_ = 4;
        totalFrames_ = 0;
    }
}

// Chunk walk: "RIFF" size, then chunk headers (identifier + 32-bit little-endian size) until
// "data". The form type "WAVE" carries no size of its own, so the four bytes read after it are
// the next chunk's identifier. Every step consumes at least 8 bytes, so the walk ends at the end
// of the stream whatever the sizes claim, or after kMaxChunkHeaders.
bool WavDecoder::ParseHeader() {
    std::uint8_t head[8];
    if (stream_.ReadFully(head, 8) != 8 || !IsId(head, "RIFF")) return false;
    bool haveFormat = false;
    for (int headers = 0; headers < kMaxChunkHeaders; ++headers) {
        if (stream_.ReadFully(head, 8) != 8) return false;
        if (IsId(head, "WAVE")) {
            // The bytes after the form type are a chunk identifier: shift them down and read the
            // chunk's size behind them.
            std::memmove(head, head + 4, 4);
            if (stream_.ReadFully(head + 4, 4) != 4) return false;
        }
        const std::uint32_t size = U32At(head + 4);
        if (IsId(head, "RIFF")) continue;  // a repeated RIFF header: its size is passed over
        if (IsId(head, "fmt ")) {
            if (!ReadFormatChunk(size)) return false;
            haveFormat = true;
            continue;
        }
        if (IsId(head, "data")) {
            if (!haveFormat) return false;
            dataStart_ = stream_.GetPosition();
            // A header written before the length was known (streamed WAV) or a cut file claims
            // more than the stream holds: count only what is there.
            std::uint64_t bytes = size;
            const std::int64_t left = BytesToEnd();
            if (left >= 0 && static_cast<std::uint64_t>(left) < bytes) bytes = static_cast<std::uint64_t>(left);
            totalFrames_ = bytes / frameBytes_;
            return true;
        }
        const std::int64_t skip = static_cast<std::int64_t>(size) + (size & 1);
        if (!stream_.Skip(skip)) return false;
    }
    return false;
}

// Bytes from the position to the end of the stream (the stream's size counts the whole data,
// positions are behind its base offset, so the end is found by seeking there); -1 when unknown.
std::int64_t WavDecoder::BytesToEnd() {
    if (stream_.GetSize() <= 0) return -1;
    const std::int64_t at = stream_.GetPosition();
    if (!stream_.Seek(0, InputStream::kSeekFromEnd)) return -1;
    const std::int64_t end = stream_.GetPosition();
    if (!stream_.Seek(at, InputStream::kSeekFromStart)) return -1;
    return end > at ? end - at : 0;
}

bool WavDecoder::ReadFormatChunk(std::uint32_t size) {
    if (size < 14) return false;
    std::uint8_t f[14];
    if (stream_.ReadFully(f, 14) != 14) return false;
    const std::uint16_t tag = U16At(f);
    const std::uint16_t channels = U16At(f + 2);
    const std::uint32_t rate = U32At(f + 4);
    const std::uint16_t blockAlign = U16At(f + 12);
    if (tag != WaveFormat::kTagPcm || channels == 0 || blockAlign == 0) return false;
    // The depth comes from the block align, not the file's bits field: 20 bits in 3-byte
    // containers are 24-bit samples to the renderer. A block align that is no whole number of
    // samples per channel, or samples wider than 32 bits, cannot be converted.
    if (blockAlign % channels != 0) return false;
    const std::uint32_t sampleBytes = blockAlign / channels;
    if (sampleBytes < kMinSampleBytes || sampleBytes > kMaxSampleBytes) return false;
    SetFormat(blockAlign, static_cast<std::uint16_t>(sampleBytes * 8), channels, rate);
    frameBytes_ = blockAlign;
    const std::int64_t rest = static_cast<std::int64_t>(size) - 14 + (size & 1);
    return rest == 0 || stream_.Skip(rest);
}

int WavDecoder::Seek(std::uint64_t position) {
    if (!TakeSeekMark()) return kOk;
    ClearBuffer();
    const std::int64_t target = dataStart_ + static_cast<std::int64_t>(position);
    return stream_.Seek(target, InputStream::kSeekFromStart) ? kOk : kFailed;
}

std::uint32_t WavDecoder::Refill(std::uint8_t* out, std::uint32_t capacity) {
    const std::int64_t got = stream_.Read(out, capacity);
    return got > 0 ? static_cast<std::uint32_t>(got) : 0;
}
