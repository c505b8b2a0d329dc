#include "engine/decoders/DtsDecoder.h"

extern "C" {
#include <dca.h>
}

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/io/FileBlockReader.h"
#include "core/io/InputStream.h"
#include "engine/decoders/StreamCalls.h"

namespace {

constexpr int kHeaderBytes = 14;
constexpr int kMinFrameBytes = 14;
constexpr int kMaxFrameBytes = 32754;
constexpr int kMaxSyncSearch = 65537;  // positions tried for one frame
// libdca's bit reader runs ahead of the frame it decodes (by up to about a kilobyte in damaged
// frames): behind every frame lie this many zero bytes, the largest frame's size.
constexpr std::size_t kFramePadding = kMaxFrameBytes;
// The header parse reads whole words ahead of the 14 bytes it looks at.
constexpr std::size_t kHeaderPadding = 64;

// Reads the stream forward through a block buffer for the frame scan.
class ScanReader {
public:
    explicit ScanReader(InputStream& stream) : stream_(stream) {}

    // At least `n` bytes at the scan position, or null at the end.
    const std::uint8_t* Peek(std::size_t n) {
        if (end_ - start_ < n) {
            std::memmove(buffer_, buffer_ + start_, end_ - start_);
            end_ -= start_;
            start_ = 0;
            while (end_ < n) {
                const std::size_t want = std::min(kBufferBytes - end_, std::max(n, readSize_));
                const std::int64_t got = streamcalls::Read(stream_, buffer_ + end_, static_cast<std::int64_t>(want));
                if (got == 0) return nullptr;
                end_ += static_cast<std::size_t>(got);
            }
        }
        return buffer_ + start_;
    }
    // Moves the scan position on; false when that passes the end.
    bool Skip(std::int64_t n) {
        position_ += n;
        const std::size_t have = end_ - start_;
        if (static_cast<std::uint64_t>(n) <= have) {
            start_ += static_cast<std::size_t>(n);
            return true;
        }
        const std::int64_t beyond = n - static_cast<std::int64_t>(have);
        start_ = end_ = 0;
        return stream_.Skip(beyond);
    }
    std::int64_t Position() const { return position_; }
    // From now on every read fills the buffer (once the stream has shown a frame).
    void Widen() { readSize_ = kBufferBytes; }

private:
    // Larger than a disk file's read block, so that every refill of this buffer is read straight
    // into it instead of into the block and copied from there.
    static constexpr std::size_t kBufferBytes = 2 * static_cast<std::size_t>(FileBlockReader::kLargestBlock);
    // Until Widen, reads take no more than the search for one frame can use: a WAV file is tried as
    // DTS before it is read as WAV, and an archive member is read while it is still extracted.
    static constexpr std::size_t kFirstRead = kMaxSyncSearch - 1 + kHeaderBytes;
    InputStream& stream_;
    std::uint8_t buffer_[kBufferBytes + kHeaderPadding] = {};  // room for the header parse to read ahead
    std::size_t start_ = 0, end_ = 0;
    std::size_t readSize_ = kFirstRead;
    std::int64_t position_ = 0;
};

// The two channels as interleaved 16-bit pairs (this system is little-endian): each sample scaled
// by 32768, clipped to the 16-bit range and truncated. Four frames at a time where the processor
// has SSE2, equal to the scalar loop in every lane: the same single multiply, the clip operands in
// the order that keeps a NaN as std::max and std::min keep it, cvttps truncating like the cast
// (a NaN's 0x80000000 included), and the low 16 bits of each lane kept as the cast keeps them.
void ToInterleaved16(const sample_t* left, const sample_t* right, std::uint32_t count, std::uint8_t* out) {
    std::uint32_t i = 0;
#if defined(__SSE2__)
    static_assert(sizeof(sample_t) == 4, "libdca built with single-precision samples");
    const __m128 scale = _mm_set1_ps(32768.0f);
    const __m128 low = _mm_set1_ps(-32768.0f);
    const __m128 high = _mm_set1_ps(32767.0f);
    auto lanes = [&](const sample_t* p) {
        const __m128 v = _mm_mul_ps(_mm_loadu_ps(p), scale);
        const __m128i whole = _mm_cvttps_epi32(_mm_min_ps(high, _mm_max_ps(low, v)));
        return _mm_srai_epi32(_mm_slli_epi32(whole, 16), 16);
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i l = lanes(left + i);
        const __m128i r = lanes(right + i);
        const __m128i pairs = _mm_packs_epi32(_mm_unpacklo_epi32(l, r), _mm_unpackhi_epi32(l, r));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * static_cast<std::size_t>(i)), pairs);
    }
#endif
    for (; i < count; ++i) {
        const float l = std::min(std::max(left[i] * 32768.0f, -32768.0f), 32767.0f);
        const float r = std::min(std::max(right[i] * 32768.0f, -32768.0f), 32767.0f);
        const std::int16_t pair[2] = {static_cast<std::int16_t>(l), static_cast<std::int16_t>(r)};
        std::memcpy(out + 4 * static_cast<std::size_t>(i), pair, 4);
    }
}

}  // namespace

void DtsDecoder::StateFree::operator()(dca_state_s* s) const { dca_free(s); }

DtsDecoder::DtsDecoder(InputStream& stream, StreamInfo& /*info*/) : BufferedDecoder(kBufferBytes), stream_(stream) {
    frameBytes_ = 4;
    state_.reset(dca_init(0));
    if (!state_ || !BuildIndex()) {
        state_.reset();
        totalFrames_ = 0;
        return;
    }
    // The start of playback: the first block must decode, else this is no DTS stream.
    nextFrame_ = 0;
    if (!streamcalls::SeekTo(stream_, index_[0].offset) || !StartFrame() || dca_block(state_.get()) != 0) {
        state_.reset();
        totalFrames_ = 0;
        return;
    }
    // Back to the first frame for the first read.
    nextFrame_ = 0;
    blocksLeft_ = 0;
    streamcalls::SeekTo(stream_, index_[0].offset);
}

DtsDecoder::~DtsDecoder() = default;

bool DtsDecoder::BuildIndex() {
    if (!streamcalls::SeekTo(stream_, 0)) return false;
    auto scan = std::make_unique<ScanReader>(stream_);
    std::uint64_t samples = 0;
    std::uint32_t rate = 0;
    for (;;) {
        if (stream_.IsAborted()) break;
        int flags = 0, sampleRate = 0, bitRate = 0, frameSamples = 0, length = 0;
        int tries = 0;
        const std::uint8_t* header = nullptr;
        while ((header = scan->Peek(kHeaderBytes)) != nullptr && tries < kMaxSyncSearch) {
            length = dca_syncinfo(state_.get(), const_cast<std::uint8_t*>(header), &flags, &sampleRate, &bitRate,
                                  &frameSamples);
            if (length >= kMinFrameBytes && length <= kMaxFrameBytes && sampleRate > 0 && frameSamples > 0) break;
            length = 0;
            ++tries;
            scan->Skip(1);
        }
        if (length == 0) break;
        if (index_.empty()) {
            rate = static_cast<std::uint32_t>(sampleRate);
            scan->Widen();
        }
        samples += static_cast<std::uint64_t>(frameSamples);
        index_.push_back(FrameEntry{scan->Position(), samples});
        if (!scan->Skip(length)) break;
    }
    if (index_.empty() || rate == 0) return false;
    totalFrames_ = samples;
    SetFormat(4, 16, 2, rate);
    return true;
}

// Reads and decodes the header of the next indexed frame (the stream stands at its start).
bool DtsDecoder::StartFrame() {
    blocksLeft_ = 0;
    if (nextFrame_ >= index_.size()) return false;
    // The frame is read straight into the buffer the library decodes it from, header and all in one
    // read where the index tells how far the next frame lies (the frame and what the scan passed
    // over behind it); else its header first.
    if (frame_.size() < kMaxFrameBytes + kFramePadding) frame_.assign(kMaxFrameBytes + kFramePadding, 0);
    std::uint8_t* frame = frame_.data();
    std::int64_t span = kHeaderBytes;
    if (nextFrame_ + 1 < index_.size()) {
        const std::int64_t gap = index_[nextFrame_ + 1].offset - index_[nextFrame_].offset;
        if (gap >= kMinFrameBytes && gap <= kMaxFrameBytes) span = gap;
    }
    frameUsed_ = std::max(frameUsed_, static_cast<std::size_t>(span));
    if (stream_.ReadFully(frame, span) != span) return false;
    // The header parse reads a few words past the 14 bytes it looks at; what lies there does not
    // change its answer.
    int flags = 0, sampleRate = 0, bitRate = 0, frameSamples = 0;
    const int length = dca_syncinfo(state_.get(), frame, &flags, &sampleRate, &bitRate, &frameSamples);
    ++nextFrame_;
    if (length < kMinFrameBytes || length > kMaxFrameBytes) return false;
    // Zeros behind the frame: what an earlier, longer frame or the bytes up to the next frame left
    // there are cleared.
    const auto size = static_cast<std::size_t>(length);
    if (frameUsed_ > size) std::memset(frame + size, 0, frameUsed_ - size);
    frameUsed_ = size;
    if (length > span && stream_.ReadFully(frame + span, length - span) != length - span) return false;
    flags = DCA_STEREO;
    level_t level = 1;
    // Dynamic range compression stays off without libdca's switch for it: the library applies none
    // (it reads a frame's coefficients and drops them), and the switch clears the frame's flag that
    // tells its parser the coefficients are there, which would misread every frame that has them.
    if (dca_frame(state_.get(), frame, &flags, &level, 0) != 0) return false;
    outputFlags_ = flags;
    blocksLeft_ = dca_blocks_num(state_.get());
    return blocksLeft_ > 0;
}

std::uint32_t DtsDecoder::Refill(std::uint8_t* out, std::uint32_t capacity) {
    std::uint32_t filled = 0;
    while (capacity - filled >= kBlockBytes) {
        const std::uint32_t n = DecodePiece(out + filled, capacity - filled);
        if (n == 0) break;
        filled += n;
    }
    return filled;
}

std::uint32_t DtsDecoder::DecodePiece(std::uint8_t* out, std::uint32_t capacity) {
    if (!state_ || capacity < kBlockBytes) return 0;
    for (;;) {
        if (blocksLeft_ == 0) {
            // A frame that does not decode is passed over; the stream goes on at the next one.
            while (nextFrame_ < index_.size()) {
                if (streamcalls::SeekTo(stream_, index_[nextFrame_].offset) && StartFrame()) break;
            }
            if (blocksLeft_ == 0) return 0;
        }
        --blocksLeft_;
        if (dca_block(state_.get()) != 0) continue;  // a block that fails is skipped
        if (skip_ >= kBlockSamples) {
            skip_ -= kBlockSamples;
            continue;
        }
        const sample_t* samples = dca_samples(state_.get());
        // The LFE channel, when the library kept one, comes first; a mono result feeds both sides.
        const int base = (outputFlags_ & DCA_LFE) ? static_cast<int>(kBlockSamples) : 0;
        const bool mono = (outputFlags_ & DCA_CHANNEL_MASK) == DCA_MONO;
        const sample_t* left = samples + base;
        const sample_t* right = mono ? left : left + kBlockSamples;
        const std::uint32_t count = kBlockSamples - skip_;
        ToInterleaved16(left + skip_, right + skip_, count, out);
        skip_ = 0;
        return count * 4;
    }
}

int DtsDecoder::Seek(std::uint64_t position) {
    if (!TakeSeekMark()) return kOk;
    ClearBuffer();
    if (!state_) return kFailed;
    const std::uint64_t target = position / 4;
    const auto it = std::find_if(index_.begin(), index_.end(),
                                 [target](const FrameEntry& e) { return e.samplesUpTo > target; });
    if (it == index_.end()) return kOk;
    if (!streamcalls::SeekTo(stream_, it->offset)) return kFailed;
    const std::size_t frame = static_cast<std::size_t>(it - index_.begin());
    const std::uint64_t before = frame == 0 ? 0 : index_[frame - 1].samplesUpTo;
    nextFrame_ = frame;
    blocksLeft_ = 0;
    skip_ = static_cast<std::uint32_t>(target - before);
    // Refill reads the frame at nextFrame_ by its offset.
    return kOk;
}
