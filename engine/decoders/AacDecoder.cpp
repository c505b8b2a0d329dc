#include "engine/decoders/AacDecoder.h"

#include <neaacdec.h>

#include <algorithm>
#include <cstring>

#include "core/io/InputStream.h"
#include "core/io/LibraryRead.h"
#include "engine/decoders/StreamCalls.h"

namespace {

constexpr std::uint32_t kAdtsRates[16] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050,
                                          16000, 12000, 11025, 8000,  7350,  0,     0,     0};

std::int64_t ReadCall(void* user, void* buffer, std::int64_t count) {
    return streamcalls::Read(*static_cast<InputStream*>(user), buffer, count);
}
bool SeekCall(void* user, std::int64_t position) {
    return streamcalls::SeekTo(*static_cast<InputStream*>(user), position);
}

// The stts duration of one sample (track units).
std::uint64_t FindDelta(const Mp4Track& t, std::uint64_t sample) {
    std::uint64_t before = 0;
    for (std::size_t i = 0; i < t.sttsCounts.size(); ++i) {
        if (sample < before + t.sttsCounts[i]) return t.sttsDeltas[i];
        before += t.sttsCounts[i];
    }
    return 0;
}

// Reads a stream through one block at a time, for the scan of the ADTS headers.
class AdtsBlocks {
public:
    explicit AdtsBlocks(InputStream& stream) : stream_(stream), block_(64 << 10) {}

    // `n` (at most 64) bytes at `at`; null when the stream ends before them.
    const std::uint8_t* At(std::int64_t at, std::int64_t n) {
        if (at < start_ || at + n > start_ + held_) {
            start_ = at;
            held_ = streamcalls::SeekTo(stream_, at)
                        ? stream_.ReadFully(block_.data(), static_cast<std::int64_t>(block_.size()))
                        : 0;
        }
        return at + n <= start_ + held_ ? block_.data() + (at - start_) : nullptr;
    }

    // The first position in [from, to) that holds `byte`; -1 when none does.
    std::int64_t FindByte(std::uint8_t byte, std::int64_t from, std::int64_t to) {
        while (from < to) {
            const std::uint8_t* p = At(from, 1);
            if (!p) return -1;
            const std::int64_t span = std::min(to, start_ + held_) - from;
            if (const void* hit = std::memchr(p, byte, static_cast<std::size_t>(span))) {
                return from + (static_cast<const std::uint8_t*>(hit) - p);
            }
            from += span;
        }
        return -1;
    }

private:
    InputStream& stream_;
    std::vector<std::uint8_t> block_;
    std::int64_t start_ = 0;
    std::int64_t held_ = 0;
};

std::int16_t Clip16(std::int32_t v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }

std::uint64_t Rescale(std::uint64_t value, std::uint64_t to, std::uint64_t from) {
    if (from == 0) return 0;
    return static_cast<std::uint64_t>(static_cast<unsigned __int128>(value) * to / from);
}

}  // namespace

void AacDecoder::HandleClose::operator()(void* h) const { NeAACDecClose(h); }

AacDecoder::AacDecoder(InputStream& stream, StreamInfo& /*info*/) : BufferedDecoder(kBufferBytes), stream_(stream) {
    frameBytes_ = 4;
    std::uint8_t head[8] = {};
    const bool looked = stream_.ReadFully(head, 8) >= 0 && streamcalls::SeekTo(stream_, 0);
    mp4_ = looked && std::memcmp(head + 4, "ftyp", 4) == 0;
    const bool ok = looked && (mp4_ ? OpenMp4() : OpenRaw());
    if (!ok) {
        handle_.reset();
        totalFrames_ = 0;
        frameBytes_ = 4;
    }
}

AacDecoder::~AacDecoder() = default;

bool AacDecoder::OpenDecoder() {
    handle_.reset(NeAACDecOpen());
    if (!handle_) return false;
    NeAACDecConfigurationPtr config = NeAACDecGetCurrentConfiguration(handle_.get());
    config->outputFormat = FAAD_FMT_16BIT;
    config->downMatrix = 0;
    return NeAACDecSetConfiguration(handle_.get(), config) != 0;
}

bool AacDecoder::OpenMp4() {
    reader_.Open(Mp4Reader::Callbacks{&ReadCall, &SeekCall, &stream_});
    bool found = false;
    for (std::size_t i = 0; i < reader_.TrackCount() && !found; ++i) {
        std::vector<std::uint8_t> config = reader_.DecoderConfig(i);
        mp4AudioSpecificConfig asc{};
        if (config.empty() || NeAACDecAudioSpecificConfig(config.data(), config.size(), &asc) < 0) continue;
        track_ = i;
        config_ = std::move(config);
        found = true;
    }
    if (!found || !OpenDecoder()) return false;
    unsigned long rate = 0;
    unsigned char channels = 0;
    if (NeAACDecInit2(handle_.get(), config_.data(), config_.size(), &rate, &channels) < 0) return false;
    if (rate == 0 || (channels != 1 && channels != 2 && channels != 6)) return false;
    rate_ = static_cast<std::uint32_t>(rate);
    channels_ = channels;
    sampleCount_ = std::min<std::uint64_t>(reader_.NumSamples(track_), reader_.Track(track_).sampleCount);
    const Mp4Track& t = reader_.Track(track_);
    if (sampleCount_ == 0 || t.timeScale == 0) return false;

    // The track's time scale, not the decoder's rate, counts its durations. The first edit says
    // where playback starts (behind the encoder's priming) and how long it lasts.
    std::uint64_t frames = Rescale(t.duration == UINT64_MAX ? 0 : t.duration, rate_, t.timeScale);
    if (t.editMediaTime > 0) {
        startFrames_ = Rescale(static_cast<std::uint64_t>(t.editMediaTime), rate_, t.timeScale);
        frames = frames > startFrames_ ? frames - startFrames_ : 0;
        if (t.editDuration > 0 && reader_.FileTimeScale() > 0) {
            frames = std::min(frames, Rescale(t.editDuration, rate_, reader_.FileTimeScale()));
        }
    }
    if (frames == 0) return false;
    // FAAD2 gives nothing for the first frame it decodes (its output trails the input by one
    // frame); that frame is part of the priming the edit skips, so only the rest is dropped.
    const std::uint64_t heldBack = Rescale(FindDelta(t, 0), rate_, t.timeScale);
    dropFrames_ = startFrames_ > heldBack ? startFrames_ - heldBack : 0;
    // Without an edit (a fragmented file's moov has none) that frame is the priming, playback
    // starts behind it, and the track's last sample lasts only as far as the audio.
    if (startFrames_ < heldBack) {
        frames -= std::min(frames, heldBack - startFrames_);
        startFrames_ = heldBack;
    }
    if (frames == 0) return false;
    totalFrames_ = frames;
    frameBytes_ = 4;
    if (channels_ == 1) frameBytes_ = 2;
    SetFormat(0, 16, channels_ == 1 ? 1 : 2, rate_);
    return true;
}

bool AacDecoder::InputEnded() const {
    if (inputBytes_ == 0) return true;
    auto startsWith = [this](const char* tag) {
        const std::size_t n = std::strlen(tag);
        return inputBytes_ >= n && std::memcmp(input_.data(), tag, n) == 0;
    };
    return startsWith("TAG") || startsWith("LYRICSBEGIN") || startsWith("APETAGEX");
}

bool AacDecoder::FillInput() {
    while (!streamEnded_ && inputBytes_ < input_.size()) {
        const std::int64_t got =
            streamcalls::Read(stream_, input_.data() + inputBytes_, static_cast<std::int64_t>(input_.size() - inputBytes_));
        if (got == 0) streamEnded_ = true;
        inputBytes_ += static_cast<std::size_t>(got);
    }
    return !InputEnded();
}

void AacDecoder::ConsumeInput(std::size_t n) {
    n = std::min(n, inputBytes_);
    std::memmove(input_.data(), input_.data() + n, inputBytes_ - n);
    inputBytes_ -= n;
}

// One pass over the ADTS headers, through blocks of the stream: each frame's offset, from the
// 13-bit frame lengths. Where the frames break off (a zeroed stretch, junk, a tag), the next frame
// is looked for among the following kAdtsResyncBytes bytes; one found there counts when its
// header matches the stream's (the same rate and channels) and another frame, or the stream's end,
// follows it. The frames after a longer stretch are not the stream's.
bool AacDecoder::ScanAdts(std::uint32_t& headerRate) {
    AdtsBlocks blocks(stream_);
    const std::int64_t end = streamcalls::Length(stream_);
    std::uint8_t rateIndex = 0, channelConfig = 0;
    auto frameAt = [&](std::int64_t at, bool matching) -> std::uint32_t {
        const std::uint8_t* h = blocks.At(at, 7);
        if (!h || h[0] != 0xFF || (h[1] & 0xF6) != 0xF0) return 0;
        const std::uint32_t length = ((h[3] & 0x03u) << 11) | (static_cast<std::uint32_t>(h[4]) << 3) | (h[5] >> 5);
        if (length < 7) return 0;
        const auto rate = static_cast<std::uint8_t>((h[2] >> 2) & 0x0F);
        const auto channels = static_cast<std::uint8_t>(((h[2] & 0x01) << 2) | (h[3] >> 6));
        if (matching && (rate != rateIndex || channels != channelConfig)) return 0;
        if (frameStarts_.empty()) {
            rateIndex = rate;
            channelConfig = channels;
            headerRate = kAdtsRates[rate];
        }
        return length;
    };
    std::int64_t offset = 0;
    for (;;) {
        if (IsLibraryReadStopped(stream_)) return false;
        if (const std::uint32_t length = frameAt(offset, false)) {
            frameStarts_.push_back(offset);
            offset += length;
            continue;
        }
        if (frameStarts_.empty()) break;
        // A break in the frames: the next one that holds up, a little way on.
        std::int64_t found = -1;
        const std::int64_t limit = std::min(end, offset + kAdtsResyncBytes);
        for (std::int64_t at = offset + 1; at < limit && found < 0;) {
            if (IsLibraryReadStopped(stream_)) return false;
            const std::int64_t next = blocks.FindByte(0xFF, at, limit);
            if (next < 0) break;
            const std::uint32_t length = frameAt(next, true);
            if (length > 0 && (next + length == end || frameAt(next + length, true) > 0)) found = next;
            at = next + 1;
        }
        if (found < 0) break;
        offset = found;
    }
    return !frameStarts_.empty() && headerRate != 0 && streamcalls::SeekTo(stream_, 0);
}

// The frame of the table into the input buffer; false when it cannot be read whole.
bool AacDecoder::ReadFrame(std::size_t frame) {
    std::uint8_t h[7];
    if (!streamcalls::SeekTo(stream_, frameStarts_[frame]) || stream_.ReadFully(h, 7) != 7) return false;
    const std::uint32_t length = ((h[3] & 0x03u) << 11) | (static_cast<std::uint32_t>(h[4]) << 3) | (h[5] >> 5);
    if (length < 7 || length > input_.size()) return false;
    std::memcpy(input_.data(), h, 7);
    if (stream_.ReadFully(input_.data() + 7, length - 7) != length - 7) return false;
    inputBytes_ = length;
    return true;
}

bool AacDecoder::OpenRaw() {
    std::uint8_t head[4] = {};
    if (stream_.ReadFully(head, 4) != 4 || !streamcalls::SeekTo(stream_, 0)) return false;
    adts_ = head[0] == 0xFF && (head[1] & 0xF6) == 0xF0;
    const bool adif = std::memcmp(head, "ADIF", 4) == 0;
    if (!adts_ && !adif) return false;

    std::uint32_t headerRate = 0;
    std::uint32_t adifBitrate = 0;
    if (adts_ && !ScanAdts(headerRate)) return false;
    input_.assign(kInputBytes, 0);
    inputBytes_ = 0;
    streamEnded_ = false;
    // ADTS is read frame by frame from the table; ADIF as one stream.
    if (adts_ ? !ReadFrame(0) : !FillInput()) return false;
    if (adif) {
        // The bit rate behind the identifier, the copyright flag (and its 72-bit field), the
        // original and home flags and the bitstream type: 23 bits.
        const std::uint8_t* p = input_.data();
        std::size_t bit = 32;
        auto bits = [&](int n) {
            std::uint32_t v = 0;
            for (int i = 0; i < n; ++i, ++bit) {
                if (bit / 8 >= inputBytes_) return v;
                v = (v << 1) | ((p[bit / 8] >> (7 - bit % 8)) & 1u);
            }
            return v;
        };
        if (bits(1)) bit += 72;
        bits(3);
        adifBitrate = bits(23);
        if (adifBitrate == 0) return false;
    }
    if (!OpenDecoder()) return false;
    unsigned long rate = 0;
    unsigned char channels = 0;
    const long used = NeAACDecInit(handle_.get(), input_.data(), inputBytes_, &rate, &channels);
    if (used < 0 || rate == 0 || (channels != 1 && channels != 2 && channels != 6)) return false;
    if (!adts_) ConsumeInput(static_cast<std::size_t>(used));
    rate_ = static_cast<std::uint32_t>(rate);
    channels_ = channels;
    if (adts_) {
        // With SBR the decoder runs at twice the header's rate, 2,048 samples per frame.
        samplesPerFrame_ = rate_ > headerRate ? 2048 : 1024;
        // FAAD2 gives nothing for the first frame it decodes after an initialisation (its
        // output trails the input by one frame), so a stream of n frames plays n - 1.
        totalFrames_ = static_cast<std::uint64_t>(frameStarts_.size() - 1) * samplesPerFrame_;
    } else {
        const std::int64_t size = streamcalls::Length(stream_);
        const double seconds = static_cast<double>(size > 0 ? size : 0) * 8.0 / adifBitrate + 0.5;
        totalFrames_ = static_cast<std::uint64_t>(seconds) * rate_;
    }
    if (totalFrames_ == 0) return false;
    frameBytes_ = channels_ == 1 ? 2 : 4;
    SetFormat(0, 16, channels_ == 1 ? 1 : 2, rate_);
    return true;
}

std::uint32_t AacDecoder::Convert(const std::int16_t* samples, std::uint64_t values, std::uint8_t channels,
                                  std::uint8_t* out, std::uint32_t capacity) {
    if (channels == 0 || channels != channels_) return 0;
    std::uint64_t frames = values / channels;
    std::uint64_t first = std::min(dropFrames_, frames);
    dropFrames_ -= first;
    frames = std::min<std::uint64_t>(frames, first + capacity / frameBytes_);
    if (channels != 6) {
        // FAAD2's own interleaved 16-bit samples are what is delivered.
        const std::size_t bytes = static_cast<std::size_t>(frames - first) * channels * 2;
        std::memcpy(out, samples + first * channels, bytes);
        return static_cast<std::uint32_t>(bytes);
    }
    std::uint8_t* to = out;
    auto put = [&to](std::int16_t v) {
        const auto u = static_cast<std::uint16_t>(v);
        *to++ = static_cast<std::uint8_t>(u);
        *to++ = static_cast<std::uint8_t>(u >> 8);
    };
    for (std::uint64_t i = first; i < frames; ++i) {
        // FAAD2's order: centre, left, right, left surround, right surround, LFE.
        const std::int16_t* f = samples + i * channels;
        put(Clip16(f[1] + f[3] / 2 + f[0] / 2));
        put(Clip16(f[2] + f[0] / 2 + f[4] / 2));
    }
    return static_cast<std::uint32_t>(to - out);
}

std::uint32_t AacDecoder::Refill(std::uint8_t* out, std::uint32_t capacity) {
    std::uint32_t filled = 0;
    while (capacity - filled >= kMaxPieceBytes) {
        const std::uint32_t n = DecodePiece(out + filled, capacity - filled);
        if (n == 0) break;
        filled += n;
    }
    return filled;
}

std::uint32_t AacDecoder::DecodePiece(std::uint8_t* out, std::uint32_t capacity) {
    if (!handle_) return 0;
    for (;;) {
        NeAACDecFrameInfo info{};
        void* decoded = nullptr;
        if (mp4_) {
            if (nextSample_ >= sampleCount_) return 0;
            const std::uint32_t size = reader_.ReadSample(track_, nextSample_++, sample_);
            if (size == 0) return 0;
            decoded = NeAACDecDecode(handle_.get(), &info, sample_.data(), size);
        } else if (adts_) {
            // The table's frames alone: what lies between and behind them is never decoded.
            if (nextFrame_ >= frameStarts_.size() || !ReadFrame(nextFrame_)) return 0;
            ++nextFrame_;
            decoded = NeAACDecDecode(handle_.get(), &info, input_.data(), inputBytes_);
        } else {
            if (!FillInput()) return 0;
            decoded = NeAACDecDecode(handle_.get(), &info, input_.data(), inputBytes_);
            // ADIF has no sync code to find the next block by: a block that cannot be decoded
            // ends the stream.
            if (info.bytesconsumed == 0 || info.error != 0) return 0;
            ConsumeInput(info.bytesconsumed);
        }
        if (info.error != 0 || !decoded || info.samples == 0) continue;
        const std::uint32_t n =
            Convert(static_cast<const std::int16_t*>(decoded), info.samples, info.channels, out, capacity);
        if (n > 0) return n;
    }
}

int AacDecoder::Seek(std::uint64_t position) {
    if (!TakeSeekMark()) return kOk;
    ClearBuffer();
    if (!handle_) return kFailed;
    const std::uint64_t target = position / frameBytes_;
    if (mp4_) {
        const Mp4Track& t = reader_.Track(track_);
        const std::uint64_t from = target + startFrames_;
        std::uint64_t skip = 0;
        const std::int64_t sample = reader_.FindSample(track_, Rescale(from, t.timeScale, rate_), skip);
        if (sample < 0) {
            nextSample_ = sampleCount_;
            return kFailed;
        }
        nextSample_ = static_cast<std::uint64_t>(sample);
        // Frames of the target sample before the target.
        std::uint64_t before = 0;
        std::uint64_t at = 0;
        for (std::size_t i = 0; i < t.sttsCounts.size() && before < nextSample_; ++i) {
            const std::uint64_t n = std::min<std::uint64_t>(t.sttsCounts[i], nextSample_ - before);
            at += n * t.sttsDeltas[i];
            before += n;
        }
        const std::uint64_t sampleStart = Rescale(at, rate_, t.timeScale);
        dropFrames_ = from > sampleStart ? from - sampleStart : 0;
        if (nextSample_ > 0) {
            // After a reset inside the stream the first frame FAAD2 gives lacks the overlap of
            // the one before it: decoding starts a sample early and that frame is dropped, so
            // the target's sample comes out whole and in its place. On the first sample FAAD2
            // holds that frame back itself, as at the start.
            --nextSample_;
            if (nextSample_ > 0) dropFrames_ += Rescale(FindDelta(t, nextSample_), rate_, t.timeScale);
        } else {
            // Inside the first sample, which FAAD2 holds back: playback starts behind it.
            dropFrames_ = 0;
        }
        NeAACDecPostSeekReset(handle_.get(), static_cast<long>(nextSample_));
        return kOk;
    }
    if (!adts_) return kFailed;
    const std::uint64_t frame = target / samplesPerFrame_;
    if (frame >= frameStarts_.size()) return kFailed;
    // A fresh decoder on the frame's header.
    unsigned long rate = 0;
    unsigned char channels = 0;
    if (!OpenDecoder() || !ReadFrame(frame) ||
        NeAACDecInit(handle_.get(), input_.data(), inputBytes_, &rate, &channels) < 0) {
        handle_.reset();
        return kFailed;
    }
    nextFrame_ = frame;
    NeAACDecPostSeekReset(handle_.get(), static_cast<long>(frame));
    // Inside the stream the first frame after the reset comes out (at its start FAAD2 keeps it
    // back), one frame before its place in the stream: drop it with the rest.
    dropFrames_ = target - frame * samplesPerFrame_ + (frame > 0 ? samplesPerFrame_ : 0);
    return kOk;
}
