/*
 * Demuxes and decodes one audio stream with FFmpeg and delivers it as packed integer PCM in a
 * layout fixed at the open. Decode copies from pending_, which DecodeFrame refills by passing
 * packets to the codec and each frame through ConvertFrame. A seek only sets up the state:
 * nextSample_ holds the target until the first decoded frame shows where the demuxer landed, and
 * dropSamples_ then counts what must be discarded. Where the demuxer cannot seek or its landing is
 * of no use, Restart opens the input again and decoding runs from the first sample up to the
 * target.
 */
#include "engine/decoders/ffmpeg/FfmpegAudioStream.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/opt.h>
}

namespace {

// A stream longer than this many samples per channel is taken as a damaged header.
constexpr std::uint64_t kMaxFrames = 1ull << 40;

// Zero stands for unknown: AV_NOPTS_VALUE is negative and ends here as well. For example, 180000
// ticks of 1/90000 s at 44100 Hz give 88200 samples.
std::uint64_t RescaleToSamples(std::int64_t value, AVRational timeBase, int rate) {
    if (value <= 0 || rate <= 0) return 0;
    return static_cast<std::uint64_t>(av_rescale_q(value, timeBase, AVRational{1, rate}));
}

}  // namespace

FfmpegAudioStream::FfmpegAudioStream(const ffmpegmodule::ByteSource& source,
                                     const ffmpegmodule::OpenRequest& request)
    : source_(source), request_(request) {
    if (!Open()) {
        codec_.reset();
        input_.Close();
        frameBytes_ = 4;
        totalFrames_ = 0;
    }
}

// The layouts are plain C structs that can own a channel map, so they are released by hand, unlike
// the members held by smart handles.
FfmpegAudioStream::~FfmpegAudioStream() {
    av_channel_layout_uninit(&outLayout_);
    av_channel_layout_uninit(&inLayout_);
}

// While the total is an estimate, the length is kept one second ahead of both the estimate and the
// decoding position. At 44100 Hz with 441000 estimated and 450000 decoded it is 494100.
std::uint64_t FfmpegAudioStream::LengthFrames() const {
    if (totalFrames_ == 0) return 0;
    if (request_.exactLength || endKnown_) return totalFrames_;
    return std::max(totalFrames_, nextSample_) + layout_.rate;
}

bool FfmpegAudioStream::Open() {
    if (!OpenCodec() || !ChooseOutput()) return false;
    // The first frame decides the rate and layout delivered: the analysis reports what it last
    // saw, which behind a short stream can be junk taken for frames. A real file's first frame
    // lies near its start; the frame waits in pending_.
    adoptFrame_ = true;
    input_.BoundReading(FfmpegInput::kStallBytes);
    const bool found = DecodeFrame() && !adoptFrame_;
    input_.BoundReading(-1);
    if (!found) return false;
    AVStream* st = input_.Get()->streams[streamIndex_];
    // Read after the first frame, which may have replaced the codec's rate; the stream's own
    // duration goes first, the container's is the fallback.
    const int rate = static_cast<int>(layout_.rate);
    std::uint64_t frames = RescaleToSamples(st->duration, st->time_base, rate);
    if (frames == 0) frames = RescaleToSamples(input_.Get()->duration, AVRational{1, AV_TIME_BASE}, rate);
    // An unknown length fails the open, since Opened() takes a total of 0 as not open.
    if (frames == 0 || frames > kMaxFrames) return false;
    totalFrames_ = frames;
    return true;
}

bool FfmpegAudioStream::OpenCodec() {
    if (!input_.Open(source_, request_)) return false;
    AVFormatContext* format = input_.Get();
    const AVCodec* codec = nullptr;
    streamIndex_ = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (streamIndex_ < 0 || !codec) return false;
    // The demuxer may then skip the other streams' packets instead of returning them.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (static_cast<int>(i) != streamIndex_) format->streams[i]->discard = AVDISCARD_ALL;
    }
    codec_.reset(avcodec_alloc_context3(codec));
    if (!codec_) return false;
    if (avcodec_parameters_to_context(codec_.get(), format->streams[streamIndex_]->codecpar) < 0) return false;
    codec_->pkt_timebase = format->streams[streamIndex_]->time_base;
    if (avcodec_open2(codec_.get(), codec, nullptr) < 0) return false;
    if (codec_->sample_rate <= 0 || codec_->ch_layout.nb_channels <= 0 || codec_->ch_layout.nb_channels > 8) {
        return false;
    }
    packet_.reset(av_packet_alloc());
    frame_.reset(av_frame_alloc());
    // Restart comes through here too, and a new codec has not been drained.
    drained_ = false;
    return packet_ && frame_;
}

// Integer codecs keep their depth, float codecs become 16-bit; swr writes packed samples of
// 8, 16 or 32 bits, and 24-bit output is packed from the top three bytes of the 32-bit ones.
bool FfmpegAudioStream::ChooseOutput() { return ChooseOutput(codec_->ch_layout, codec_->sample_rate); }

bool FfmpegAudioStream::ChooseOutput(const AVChannelLayout& channelLayout, int rate) {
    if (rate <= 0 || channelLayout.nb_channels <= 0 || channelLayout.nb_channels > 8) return false;
    std::uint16_t bits = 16;
    // Planar formats are folded into their packed twins, so one case serves both.
    switch (av_get_packed_sample_fmt(codec_->sample_fmt)) {
        case AV_SAMPLE_FMT_U8:
            bits = 8;
            swrFormat_ = AV_SAMPLE_FMT_U8;
            break;
        case AV_SAMPLE_FMT_S16:
            swrFormat_ = AV_SAMPLE_FMT_S16;
            break;
        case AV_SAMPLE_FMT_S32: {
            const int raw = codec_->bits_per_raw_sample;
            // Raw depths round up to a whole container: 20 gives 24, 16 gives 16, and an
            // unreported depth (0) gives 32.
            bits = raw > 0 && raw <= 16 ? 16 : raw > 16 && raw <= 24 ? 24 : 32;
            swrFormat_ = bits == 16 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_S32;
            break;
        }
        default:
            swrFormat_ = AV_SAMPLE_FMT_S16;
            break;
    }
    outSampleBytes_ = bits / 8u;
    const int channels = channelLayout.nb_channels;
    av_channel_layout_uninit(&outLayout_);
    if (av_channel_layout_copy(&outLayout_, &channelLayout) < 0) return false;
    frameBytes_ = static_cast<std::uint32_t>(channels) * outSampleBytes_;
    layout_.bits = bits;
    layout_.channels = static_cast<std::uint16_t>(channels);
    layout_.rate = static_cast<std::uint32_t>(rate);
    // BuildConverter reads outLayout_, swrFormat_ and layout_.rate, so all three must be set
    // before this call.
    return BuildConverter(codec_->ch_layout, codec_->sample_fmt);
}

// Input and output share one rate, so nothing is resampled and sample counts carry over unchanged.
// `layout` must not refer to inLayout_, which is cleared first. After a failure swr_ is null,
// which makes ConvertFrame build again at the next frame.
bool FfmpegAudioStream::BuildConverter(const AVChannelLayout& layout, AVSampleFormat format) {
    swr_.reset();
    av_channel_layout_uninit(&inLayout_);
    inFormat_ = AV_SAMPLE_FMT_NONE;
    const int rate = static_cast<int>(layout_.rate);
    SwrContext* swr = nullptr;
    // This FFmpeg's swr_alloc_set_opts2 takes the layouts unqualified; it only reads them.
    if (swr_alloc_set_opts2(&swr, &outLayout_, swrFormat_, rate, const_cast<AVChannelLayout*>(&layout),
                            format, rate, 0, nullptr) < 0) {
        return false;
    }
    // Owned before swr_init, so a failed init still frees it.
    swr_.reset(swr);
    if (swr_init(swr) < 0 || av_channel_layout_copy(&inLayout_, &layout) < 0) {
        swr_.reset();
        return false;
    }
    inFormat_ = format;
    return true;
}

// True with pending_ left empty means the frame gave nothing to deliver, and DecodeFrame goes on
// to the next; false ends decoding. This relies on pending_ being empty on entry.
bool FfmpegAudioStream::ConvertFrame(const AVFrame& frame) {
    const int count = frame.nb_samples;
    if (count <= 0) return true;
    if (adoptFrame_) {
        adoptFrame_ = false;
        const int rate = frame.sample_rate > 0 ? frame.sample_rate : static_cast<int>(layout_.rate);
        if ((rate != static_cast<int>(layout_.rate) ||
             av_channel_layout_compare(&frame.ch_layout, &outLayout_) != 0) &&
            !ChooseOutput(frame.ch_layout, rate)) {
            return false;
        }
    }
    // A frame at another rate (junk taken for a frame, most likely) is dropped; one of another
    // layout or format is converted into the delivered layout.
    if (frame.sample_rate > 0 && frame.sample_rate != static_cast<int>(layout_.rate)) return true;
    if (!swr_ || frame.format != inFormat_ || av_channel_layout_compare(&frame.ch_layout, &inLayout_) != 0) {
        if (!BuildConverter(frame.ch_layout, static_cast<AVSampleFormat>(frame.format))) return false;
    }
    const int channels = layout_.channels;
    const std::size_t swrSampleBytes = static_cast<std::size_t>(av_get_bytes_per_sample(swrFormat_));
    converted_.resize(static_cast<std::size_t>(count) * channels * swrSampleBytes);
    std::uint8_t* outPlanes[1] = {converted_.data()};
    const int done = swr_convert(swr_.get(), outPlanes, count, const_cast<const std::uint8_t**>(frame.extended_data),
                                 count);
    if (done < 0) return false;
    std::size_t values = static_cast<std::size_t>(done) * channels;

    // Drop what lies before a seek target.
    std::size_t skipValues = 0;
    // A drop can span frames: with 1500 to drop and frames of 1024, the first goes whole, the
    // second loses 476 samples and delivers 548.
    if (dropSamples_ > 0) {
        const std::uint64_t drop = std::min<std::uint64_t>(dropSamples_, static_cast<std::uint64_t>(done));
        dropSamples_ -= drop;
        skipValues = static_cast<std::size_t>(drop) * channels;
    }
    // Dropped samples count too, as this is the position in the stream and not the amount
    // delivered.
    nextSample_ += static_cast<std::uint64_t>(done);
    pending_.clear();
    pendingOffset_ = 0;
    const std::uint8_t* from = converted_.data() + skipValues * swrSampleBytes;
    values -= skipValues;
    if (outSampleBytes_ == 3) {
        pending_.resize(values * 3);
        std::uint8_t* to = pending_.data();
        // The lowest byte is skipped: 0x12345600 lies in memory as 00 56 34 12, and 56 34 12 is
        // kept.
        for (std::size_t i = 0; i < values; ++i, from += 4, to += 3) std::memcpy(to, from + 1, 3);  // little-endian top bytes
    } else {
        pending_.assign(from, from + values * swrSampleBytes);
    }
    return true;
}

// Frames are taken from the codec first, and a packet is read only when it asks for more input
// (EAGAIN). One packet may give several frames or none, so the loop runs until pending_ holds
// something.
bool FfmpegAudioStream::DecodeFrame() {
    for (;;) {
        const int received = avcodec_receive_frame(codec_.get(), frame_.get());
        if (received == 0) {
            if (needLanding_) {
                // The first frame after a demuxer seek tells where the seek landed.
                needLanding_ = false;
                const std::int64_t pts = frame_->best_effort_timestamp;
                AVStream* st = input_.Get()->streams[streamIndex_];
                const std::int64_t start = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
                const std::uint64_t target = nextSample_;
                if (pts == AV_NOPTS_VALUE) {
                    av_frame_unref(frame_.get());
                    // Without a timestamp the landing is unknown. Restart clears dropSamples_ and
                    // needLanding_, so the drop is set after it and this branch is not entered
                    // again for the same seek.
                    if (!Restart()) return false;
                    dropSamples_ = target;
                    continue;
                }
                // Counted from the stream's start time, as in SeekToFrame. At 48000 Hz, a frame
                // 2000 ms in has landed at 96000; for target 100000, 4000 samples are dropped.
                const std::uint64_t landed = pts <= start ? 0
                                                          : RescaleToSamples(pts - start, st->time_base,
                                                                             static_cast<int>(layout_.rate));
                // Landing behind the target has lost samples that dropping cannot bring back, so
                // decoding starts over.
                if (landed > target) {
                    av_frame_unref(frame_.get());
                    if (!Restart()) return false;
                    dropSamples_ = target;
                    continue;
                }
                nextSample_ = landed;
                dropSamples_ = target - landed;
            }
            const bool ok = ConvertFrame(*frame_);
            av_frame_unref(frame_.get());
            if (!ok) return false;
            if (!pending_.empty()) return true;
            continue;
        }
        if (received == AVERROR_EOF || (received == AVERROR(EAGAIN) && drained_)) {
            if (!request_.exactLength && !endKnown_ && dropSamples_ == 0 && nextSample_ > 0) {
                endKnown_ = true;
                totalFrames_ = nextSample_;
            }
            return false;
        }
        if (received != AVERROR(EAGAIN)) return false;

        const int read = av_read_frame(input_.Get(), packet_.get());
        // Junk that gave no packet for long ended the read: decoding reads on behind it.
        const FfmpegInput::Stall stall = input_.AfterRead();
        if (read < 0) {
            if (stall == FfmpegInput::Stall::kResumed) continue;
            // The end (or an unreadable rest): let the codec give out what it holds.
            drained_ = true;
            // A null packet starts draining: the codec returns its delayed frames, then
            // AVERROR_EOF. With drained_ set, the demuxer is not read again until a seek or
            // restart clears it.
            avcodec_send_packet(codec_.get(), nullptr);
            continue;
        }
        input_.NoteProgress();
        if (packet_->stream_index == streamIndex_) {
            // The codec has just returned EAGAIN, so it has room for this packet and no resend is
            // needed.
            const int sent = avcodec_send_packet(codec_.get(), packet_.get());
            // A damaged packet is dropped; the codec goes on with the next one.
            (void)sent;
        }
        av_packet_unref(packet_.get());
    }
}

// Decoded frames until the buffer is full: fewer refills, fewer pauses.
std::uint32_t FfmpegAudioStream::Decode(std::uint8_t* out, std::uint32_t capacity) {
    if (!codec_) return 0;
    // Only whole frames are handed out: 32768 bytes with 6-byte frames become 32766.
    const std::size_t whole = capacity / frameBytes_ * frameBytes_;
    std::size_t filled = 0;
    while (filled < whole) {
        if (pendingOffset_ >= pending_.size()) {
            pending_.clear();
            pendingOffset_ = 0;
            // What was filled before the end or an error is still returned; 0 is returned only
            // when nothing could be decoded.
            if (!DecodeFrame()) break;
        }
        // What does not fit stays in pending_ for the next call.
        const std::size_t n = std::min(pending_.size() - pendingOffset_, whole - filled);
        std::memcpy(out + filled, pending_.data() + pendingOffset_, n);
        pendingOffset_ += n;
        filled += n;
    }
    return static_cast<std::uint32_t>(filled);
}

// ChooseOutput is not called and adoptFrame_ stays false, so the caller's format survives the
// reopening. On failure the codec is gone: IsOpen turns false and Decode returns 0.
bool FfmpegAudioStream::Restart() {
    codec_.reset();
    swr_.reset();
    // The output stays what the open chose.
    if (!OpenCodec() || !BuildConverter(codec_->ch_layout, codec_->sample_fmt)) {
        codec_.reset();
        return false;
    }
    nextSample_ = 0;
    dropSamples_ = 0;
    needLanding_ = false;
    return true;
}

bool FfmpegAudioStream::SeekToFrame(std::uint64_t target) {
    // Samples decoded for the old position must not be delivered after the seek.
    pending_.clear();
    pendingOffset_ = 0;
    if (!codec_) return false;
    AVStream* st = input_.Get()->streams[streamIndex_];
    const std::int64_t start = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
    // The target becomes a timestamp in the stream's units: sample 96000 at 48000 Hz is 2000 ms,
    // and with a start time of 500 ms the seek goes to 2500.
    const std::int64_t ts =
        start + av_rescale_q(static_cast<std::int64_t>(target), AVRational{1, static_cast<int>(layout_.rate)},
                             st->time_base);
    // The backward flag asks for a point at or before the target, leaving only samples to drop.
    // Target 0 skips the demuxer seek and restarts.
    if (target > 0 && av_seek_frame(input_.Get(), streamIndex_, ts, AVSEEK_FLAG_BACKWARD) >= 0) {
        input_.NoteSeek();
        // Discards frames held from the old position and ends draining, so that the codec takes
        // packets again.
        avcodec_flush_buffers(codec_.get());
        drained_ = false;
        nextSample_ = target;  // until the first frame tells where the demuxer landed
        dropSamples_ = 0;
        needLanding_ = true;
        return true;
    }
    if (!Restart()) return false;
    // Set after Restart, which zeroes it; everything from the first sample to the target is
    // decoded and dropped.
    dropSamples_ = target;
    return true;
}
