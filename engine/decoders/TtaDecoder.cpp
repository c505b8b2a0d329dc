#include "engine/decoders/TtaDecoder.h"

#include <algorithm>
#include <cstring>

#include "core/io/InputStream.h"
#include "core/io/LibraryRead.h"
#include "engine/decoders/StreamCalls.h"
#include "library/tags/Id3v2Header.h"

namespace {

std::uint32_t U32At(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Little-endian PCM of the file's depth (8-bit PCM is unsigned), one loop per depth.
void ToPcm(const std::int32_t* from, std::size_t count, std::uint32_t depth, std::uint8_t* to) {
    switch (depth) {
        case 1:
            for (std::size_t i = 0; i < count; ++i)
                to[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(from[i]) + 128);
            break;
        case 2:
            for (std::size_t i = 0; i < count; ++i, to += 2) {
                const auto u = static_cast<std::uint32_t>(from[i]);
                to[0] = static_cast<std::uint8_t>(u);
                to[1] = static_cast<std::uint8_t>(u >> 8);
            }
            break;
        default:
            for (std::size_t i = 0; i < count; ++i, to += 3) {
                const auto u = static_cast<std::uint32_t>(from[i]);
                to[0] = static_cast<std::uint8_t>(u);
                to[1] = static_cast<std::uint8_t>(u >> 8);
                to[2] = static_cast<std::uint8_t>(u >> 16);
            }
            break;
    }
}

}  // namespace

TtaDecoder::TtaDecoder(InputStream& stream, StreamInfo& /*info*/) : BufferedDecoder(kBufferBytes), stream_(stream) {
    frameBytes_ = 4;
    if (!Open()) {
        frameOffsets_.clear();
        frameBytes_ = 4;
        totalFrames_ = 0;
    }
}

bool TtaDecoder::Open() {
    // An ID3v2 tag of the file's own (a whole header, not just "ID3") is passed over.
    std::int64_t tagBytes = 0;
    std::uint8_t id3[10];
    if (stream_.ReadFully(id3, 10) == 10 && IsId3v2Header(id3)) tagBytes = Id3v2TagBytes(id3);
    std::uint8_t head[tta::kHeaderBytes];
    if (!streamcalls::SeekTo(stream_, tagBytes) || stream_.ReadFully(head, sizeof head) != sizeof head) return false;
    if (tta::ParseHeader(head, header_) != tta::HeaderResult::kOk) return false;

    const std::uint64_t frames = header_.FrameCount();
    const std::int64_t end = streamcalls::Length(stream_);
    // The seek table (and the frames' CRCs) must fit in the stream.
    if (frames == 0 || end < 0 || frames * 8 + 4 > static_cast<std::uint64_t>(end)) return false;
    std::vector<std::uint8_t> table(static_cast<std::size_t>(frames + 1) * 4);
    if (stream_.ReadFully(table.data(), static_cast<std::int64_t>(table.size())) !=
        static_cast<std::int64_t>(table.size())) {
        return false;
    }
    seekTableValid_ = tta::Crc32(table.data(), frames * 4) == U32At(table.data() + frames * 4);
    frameOffsets_.resize(static_cast<std::size_t>(frames) + 1);
    trusted_.assign(static_cast<std::size_t>(frames) + 1, 0);
    trusted_[0] = 1;
    frameOffsets_[0] = tagBytes + static_cast<std::int64_t>(tta::kHeaderBytes + table.size());
    for (std::size_t i = 0; i < frames; ++i) frameOffsets_[i + 1] = frameOffsets_[i] + U32At(table.data() + i * 4);

    const std::uint32_t depth = header_.ByteDepth();
    frameBytes_ = header_.channels * depth;
    totalFrames_ = header_.dataLength;
    SetFormat(static_cast<std::uint16_t>(frameBytes_), static_cast<std::uint16_t>(depth * 8), header_.channels,
              header_.rate);
    return streamcalls::SeekTo(stream_, frameOffsets_[0]);
}

// Rice codes of real audio never take much more room than the raw samples.
std::int64_t TtaDecoder::FrameCap(std::uint64_t frame) const {
    const std::size_t values = static_cast<std::size_t>(header_.SamplesInFrame(frame)) * header_.channels;
    return static_cast<std::int64_t>(values) * (header_.ByteDepth() + 1) * 2 + 4096;
}

// A frame that fails its check at the size the seek table gives may be whole while the table is
// wrong (one damaged entry shifts every frame behind it): decoded from its start, its samples
// show where it ends, and its CRC32 must stand there. When it does, the frames behind it are
// looked for from its true end on; true with the samples in samples_.
bool TtaDecoder::DecodeAtOwnLength(std::uint64_t frame) {
    const std::int64_t start = frameOffsets_[frame];
    const std::int64_t cap = FrameCap(frame);
    if (!streamcalls::SeekTo(stream_, start)) return false;
    coded_.resize(static_cast<std::size_t>(cap));
    const std::int64_t got = stream_.ReadFully(coded_.data(), cap);
    if (got <= 4) return false;
    samples_.resize(static_cast<std::size_t>(header_.SamplesInFrame(frame)) * header_.channels);
    const std::size_t size = tta::DecodeFrameOfOwnLength(header_, coded_.data(), static_cast<std::size_t>(got),
                                                         header_.SamplesInFrame(frame), samples_.data());
    if (size == 0) return false;
    const std::int64_t shift = start + static_cast<std::int64_t>(size) - frameOffsets_[frame + 1];
    for (std::size_t i = static_cast<std::size_t>(frame) + 1; i < frameOffsets_.size(); ++i) frameOffsets_[i] += shift;
    return true;
}

// Whether the frame's bytes at the size the table gives end in their CRC32 (nothing decoded).
bool TtaDecoder::FrameChecksAtTableSize(std::uint64_t frame) {
    const std::int64_t start = frameOffsets_[frame];
    const std::int64_t size = frameOffsets_[frame + 1] - start;
    if (size < 4 || size > FrameCap(frame) || !streamcalls::SeekTo(stream_, start)) return false;
    coded_.resize(static_cast<std::size_t>(size));
    if (stream_.ReadFully(coded_.data(), size) != size) return false;
    return tta::Crc32(coded_.data(), static_cast<std::size_t>(size - 4)) == U32At(coded_.data() + size - 4);
}

// Makes the start of `frame` one to rely on: it is when a frame decoded there (or ended there),
// or when the frame's bytes at the table's size check; otherwise the frames from the last start
// known to be right up to it are gone through, each checked at the table's size or found at its
// own length, as playing them would. False when the start cannot be found: a frame on the way
// holds at no length and the table cannot be trusted.
bool TtaDecoder::TrustFrameStart(std::uint64_t frame) {
    if (trusted_[frame]) return true;
    if (FrameChecksAtTableSize(frame)) {
        trusted_[frame] = 1;
        return true;
    }
    std::uint64_t from = frame;
    while (!trusted_[from]) --from;  // trusted_[0] is set
    for (std::uint64_t i = from; i < frame; ++i) {
        if (IsLibraryReadStopped(stream_)) return false;
        if (FrameChecksAtTableSize(i) || DecodeAtOwnLength(i)) {
            trusted_[i + 1] = 1;
        } else if (!seekTableValid_) {
            return false;
        }
    }
    return true;
}

// Reads, checks and decodes frame nextFrame_ into pending_. A frame that fails its check is
// silence when the seek table can be trusted (the next frame is found through it), else the end.
bool TtaDecoder::DecodeNextFrame() {
    if (ended_ || nextFrame_ >= header_.FrameCount()) return false;
    const std::uint32_t samples = header_.SamplesInFrame(nextFrame_);
    const std::uint32_t depth = header_.ByteDepth();
    const std::size_t values = static_cast<std::size_t>(samples) * header_.channels;
    const std::uint64_t frame = nextFrame_;
    const std::int64_t start = frameOffsets_[frame];
    const std::int64_t size = frameOffsets_[frame + 1] - start;
    const std::int64_t cap = FrameCap(frame);
    ++nextFrame_;

    bool good = size >= 4 && size <= cap && streamcalls::SeekTo(stream_, start);
    if (good) {
        coded_.resize(static_cast<std::size_t>(size));
        good = stream_.ReadFully(coded_.data(), size) == size;
    }
    samples_.resize(values);
    if (good) good = tta::DecodeFrame(header_, coded_.data(), coded_.size(), samples, samples_.data());
    if (!good) good = DecodeAtOwnLength(frame);
    if (good) trusted_[frame] = trusted_[frame + 1] = 1;
    if (!good) {
        if (!seekTableValid_) {
            ended_ = true;
            pendingOffset_ = pending_.size();
            return false;
        }
        std::fill(samples_.begin(), samples_.end(), 0);
    }

    pending_.resize(values * depth);  // the same size frame after frame: no new memory
    ToPcm(samples_.data(), values, depth, pending_.data());
    // After a seek: the samples of this frame before the target.
    const std::uint64_t drop = std::min<std::uint64_t>(dropFrames_, samples);
    dropFrames_ -= drop;
    pendingOffset_ = static_cast<std::size_t>(drop) * frameBytes_;
    return true;
}

std::uint32_t TtaDecoder::Refill(std::uint8_t* out, std::uint32_t capacity) {
    while (pendingOffset_ >= pending_.size()) {
        if (!DecodeNextFrame()) return 0;
    }
    const std::size_t whole = capacity / frameBytes_ * frameBytes_;
    const std::size_t n = std::min(pending_.size() - pendingOffset_, whole);
    std::memcpy(out, pending_.data() + pendingOffset_, n);
    pendingOffset_ += n;
    return static_cast<std::uint32_t>(n);
}

int TtaDecoder::Seek(std::uint64_t position) {
    if (!TakeSeekMark()) return kOk;
    ClearBuffer();
    pendingOffset_ = pending_.size();
    if (frameOffsets_.empty()) return kOk;
    const std::uint64_t target = position / frameBytes_;
    const std::uint64_t frame = target / header_.FrameLength();
    if (frame >= header_.FrameCount()) return kFailed;
    // Behind a wrong size in the seek table the table's offsets are off: the frame is found from
    // one whose start is known.
    if (!TrustFrameStart(frame)) return kFailed;
    nextFrame_ = frame;
    ended_ = false;
    dropFrames_ = target - frame * header_.FrameLength();
    return streamcalls::SeekTo(stream_, frameOffsets_[frame]) ? kOk : kFailed;
}
