#include <gtest/gtest.h>
#include <malloc.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/io/InputStream.h"
#include "core/text/TextConvert.h"
#include "engine/decoders/CodecType.h"
#include "engine/decoders/DecoderFactory.h"
#include "engine/decoders/SystemSource.h"
#include "tests/engine/CodecFiles.h"
#include "tests/support/DecodeAll.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavWriter.h"

// What FFmpeg reads for the player is bounded where reading makes no progress, not by the size
// of what a valid file holds: covers and attachments of any size open and play whole, junk
// behind or inside a real stream is stepped over with little memory, and a Monkey's Audio file
// is read no further than its header says it goes.

namespace {

std::string Be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

std::string PngChunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    return Be32(static_cast<std::uint32_t>(data.size())) + body + Be32(crc);
}

// A valid 1 x 1 PNG made `bytes` long by a private ancillary chunk of noise (which no encoder
// shrinks and every reader passes over).
std::string BigPng(std::size_t bytes) {
    std::string noise(bytes, '\0');
    std::uint32_t x = 12345;
    for (char& c : noise) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    const std::string ihdr = Be32(1) + Be32(1) + std::string("\x08\x02\x00\x00\x00", 5);
    const unsigned char pixel[] = {0x78, 0x9C, 0x63, 0x60, 0x60, 0x60, 0x00, 0x00, 0x00, 0x04, 0x00, 0x01};
    return std::string("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", ihdr) + PngChunk("zzZz", noise) +
           PngChunk("IDAT", std::string(reinterpret_cast<const char*>(pixel), sizeof pixel)) +
           PngChunk("IEND", "");
}

std::string DecodeFile(const std::string& path, bool& system) {
    OpenedFile f = OpenForPlay(path);
    system = f.system;
    return f.decoder ? DecodeAll(*f.decoder) : std::string();
}

// Covers and attachments past every bound the reads once had (8 MiB for the analysis, 16 MiB for
// the header, many pieces below 1 MiB that went through the read buffer): each file plays what
// ffmpeg decodes of it, the same samples as the file without them where ffmpeg finds those.
TEST(SystemSourceBounds, CoversAndAttachmentsOfAnySizePlayWhole) {
    TempDir dir;
    const std::string wav = dir.Write("tone.wav", MakeWavWithFrames(WavOptions{}, 44100));
    const std::string cover9 = dir.Write("cover9.png", BigPng(9u << 20));
    const std::string cover17 = dir.Write("cover17.png", BigPng(17u << 20));
    std::string pieces;
    for (int i = 0; i < 24; ++i) {
        const std::string name = "piece" + std::to_string(i) + ".bin";
        dir.Write(name, BigPng(768u << 10));
        pieces += " -attach '" + dir.File(name) + "' -metadata:s:t:" + std::to_string(i) +
                  " mimetype=application/octet-stream";
    }
    const std::string coverStream = " -map 0 -map 1 -c:v copy -disposition:v attached_pic";
    const struct {
        const char* name;
        const char* extension;
        std::string codec;   // the audio's ffmpeg options
        std::string extras;  // inputs and options that add the picture or attachments
    } cases[] = {
        {"WMA, a cover stream of 9 MiB", "wma", "-c:a wmav2", "-i '" + cover9 + "'" + coverStream},
        {"WMA, a cover stream of 17 MiB", "wma", "-c:a wmav2", "-i '" + cover17 + "'" + coverStream},
        {"ALAC, a cover of 17 MiB, moov at the end", "m4a", "-c:a alac",
         "-i '" + cover17 + "'" + coverStream},
        {"ALAC, a cover of 17 MiB, moov first", "m4a", "-c:a alac -movflags +faststart",
         "-i '" + cover17 + "'" + coverStream},
        {"Matroska FLAC, a cover stream of 9 MiB", "mka", "-c:a flac", "-i '" + cover9 + "'" + coverStream},
        {"Matroska FLAC, an attachment of 17 MiB", "mka", "-c:a flac",
         "-attach '" + cover17 + "' -metadata:s:t mimetype=application/octet-stream"},
        {"Matroska Vorbis, an attachment of 17 MiB", "mka", "-c:a libvorbis",
         "-attach '" + cover17 + "' -metadata:s:t mimetype=application/octet-stream"},
        {"Matroska FLAC, 24 attachments of 768 KiB", "mka", "-c:a flac", pieces},
    };
    int made = 0;
    for (const auto& c : cases) {
        const std::string plain = dir.File("plain" + std::to_string(made) + "." + c.extension);
        const std::string full = dir.File("full" + std::to_string(made) + "." + c.extension);
        ++made;
        ASSERT_TRUE(RunTool("ffmpeg -v error -y -i '" + wav + "' " + c.codec + " '" + plain + "'")) << c.name;
        ASSERT_TRUE(
            RunTool("ffmpeg -v error -y -i '" + wav + "' " + c.extras + " " + c.codec + " '" + full + "'"))
            << c.name;
        bool plainSystem = false, fullSystem = false;
        const std::string alone = DecodeFile(plain, plainSystem);
        const std::string got = DecodeFile(full, fullSystem);
        const std::string expected = FfmpegDecode(full, dir.path());
        ASSERT_FALSE(expected.empty()) << c.name;
        EXPECT_TRUE(fullSystem) << c.name;
        EXPECT_EQ(got.size(), expected.size()) << c.name;
        EXPECT_TRUE(got == expected) << c.name;
        // ffmpeg's ASF muxer loses a packet beside a cover of 17 MiB.
        if (std::string(c.extension) != "wma") EXPECT_TRUE(got == alone) << c.name;
    }
}

// A stream of parts: bytes, or runs of zeros that take no memory.
class SplicedStream final : public InputStream {
public:
    SplicedStream& Bytes(std::string bytes) {
        parts_.push_back({size_, static_cast<std::int64_t>(bytes.size()), std::move(bytes)});
        size_ += parts_.back().length;
        return *this;
    }
    SplicedStream& Zeros(std::int64_t count) {
        parts_.push_back({size_, count, {}});
        size_ += count;
        return *this;
    }
    std::int64_t BytesRead() const { return bytesRead_; }
    // The most the heap held above its level at construction, looked at on every read.
    std::int64_t PeakHeapGrowth() const { return peakHeap_ - startHeap_; }

    std::int64_t GetSize() override { return size_; }
    std::int64_t GetPosition() override { return position_ - base_; }
    std::int64_t Read(void* buffer, std::int64_t count) override {
        peakHeap_ = std::max(peakHeap_, HeapInUse());
        auto* out = static_cast<char*>(buffer);
        std::int64_t done = 0;
        for (const Part& p : parts_) {
            if (done == count) break;
            if (position_ >= p.start + p.length || position_ < p.start) continue;
            const std::int64_t n = std::min(count - done, p.start + p.length - position_);
            if (p.bytes.empty()) {
                std::memset(out + done, 0, static_cast<std::size_t>(n));
            } else {
                std::memcpy(out + done, p.bytes.data() + (position_ - p.start), static_cast<std::size_t>(n));
            }
            done += n;
            position_ += n;
        }
        bytesRead_ += done;
        return done;
    }
    bool Seek(std::int64_t offset, int origin) override {
        const std::int64_t target = origin == kSeekFromStart      ? base_ + offset
                                    : origin == kSeekFromPosition ? position_ + offset
                                                                  : size_ + offset;
        if (target < 0 || target > size_) return false;
        position_ = target;
        return true;
    }
    void SetBaseOffset(std::int64_t offset) override { base_ = offset; }
    bool IsAborted() override { return false; }

private:
    struct Part {
        std::int64_t start, length;
        std::string bytes;  // empty: zeros
    };
    static std::int64_t HeapInUse() {
        const struct mallinfo2 info = mallinfo2();
        return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
    }

    std::vector<Part> parts_;
    std::int64_t size_ = 0, position_ = 0, base_ = 0, bytesRead_ = 0;
    std::int64_t startHeap_ = HeapInUse();
    std::int64_t peakHeap_ = startHeap_;
};

std::unique_ptr<Decoder> OpenStream(InputStream& stream, const std::u16string& path) {
    StreamInfo info;
    DecoderSlot slot;
    slot.info = &info;
    if (CreateDecoder(&stream, slot, CodecTypeFromExtension(path))) return std::move(slot.decoder);
    return CreateSystemSource(stream, info);
}

constexpr std::int64_t kJunkBytes = std::int64_t{256} << 20;
constexpr std::int64_t kHeapBound = std::int64_t{64} << 20;
constexpr std::size_t kAc3FrameBytes = 1536 * 4;  // one AC3 frame of 16-bit stereo PCM

// The head of the WAV file ffmpeg writes around AC3 (format 0x2000, as DVD rips leave it), for a
// data chunk of `payloadBytes`.
std::string Ac3WavHead(const std::string& ffmpegWav, std::size_t payloadBytes) {
    std::string out = ffmpegWav.substr(0, ffmpegWav.find("data")) + "data";
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(payloadBytes >> (8 * i)));
    const std::size_t riff = out.size() + payloadBytes - 8;
    for (int i = 0; i < 4; ++i) out[4 + static_cast<std::size_t>(i)] = static_cast<char>(riff >> (8 * i));
    return out;
}

// A real AC3 stream behind which (or inside which) a large stretch of zeros lies: the audio plays
// (all but the frame the zeros begin behind, as ffmpeg itself gives it, where no header says
// where the stream ends), the zeros are read once and passed, and the heap grows by far less
// than the zeros.
TEST(SystemSourceBounds, ZerosBehindOrInsideARealStreamArePassedWithLittleMemory) {
    TempDir dir;
    const std::string wav = dir.Write("tone.wav", MakeWavWithFrames(WavOptions{}, 44100));
    ASSERT_TRUE(RunTool("ffmpeg -v error -y -i '" + wav + "' -c:a ac3 '" + dir.File("a.ac3") + "'"));
    ASSERT_TRUE(RunTool("ffmpeg -v error -y -i '" + wav + "' -c:a ac3 '" + dir.File("ac3.wav") + "'"));
    const std::string ac3 = ReadWholeFile(dir.File("a.ac3"));
    const std::string ac3Wav = ReadWholeFile(dir.File("ac3.wav"));
    bool system = false;
    const std::size_t whole = DecodeFile(dir.File("a.ac3"), system).size();
    ASSERT_GT(whole, 0u);

    const struct {
        const char* name;
        std::u16string path;
        std::string before, after;  // around the zeros
        std::size_t expected;       // decoded bytes
    } cases[] = {
        {"AC3 followed by zeros", u"/m/a.ac3", ac3, "", whole - kAc3FrameBytes},
        {"AC3 followed by zeros, named .wav", u"/m/a.wav", ac3, "", whole - kAc3FrameBytes},
        {"AC3, zeros, AC3 again", u"/m/a.ac3", ac3, ac3, 2 * whole - kAc3FrameBytes},
    };
    for (const auto& c : cases) {
        SplicedStream stream;
        stream.Bytes(c.before).Zeros(kJunkBytes).Bytes(c.after);
        std::unique_ptr<Decoder> decoder = OpenStream(stream, c.path);
        ASSERT_TRUE(decoder) << c.name;
        EXPECT_EQ(DecodeAll(*decoder).size(), c.expected) << c.name;
        EXPECT_LT(stream.BytesRead(), stream.GetSize() + (8 << 20)) << c.name;
        EXPECT_LT(stream.PeakHeapGrowth(), kHeapBound) << c.name;
    }

    // AC3 in a WAV file whose data chunk holds a zeroed stretch: both sides of it play.
    const std::int64_t stretch = std::int64_t{64} << 20;
    SplicedStream stream;
    stream.Bytes(Ac3WavHead(ac3Wav, 2 * ac3.size() + static_cast<std::size_t>(stretch)))
        .Bytes(ac3)
        .Zeros(stretch)
        .Bytes(ac3);
    std::unique_ptr<Decoder> decoder = OpenStream(stream, u"/m/rip.wav");
    ASSERT_TRUE(decoder);
    EXPECT_EQ(DecodeAll(*decoder).size(), 2 * whole - kAc3FrameBytes);
    EXPECT_LT(stream.PeakHeapGrowth(), kHeapBound);

    // Zeros behind its data chunk, which FFmpeg's WAV header reading walks chunk by chunk: the
    // chunk plays whole.
    SplicedStream behind;
    behind.Bytes(Ac3WavHead(ac3Wav, ac3.size())).Bytes(ac3).Zeros(kJunkBytes);
    decoder = OpenStream(behind, u"/m/rip.wav");
    ASSERT_TRUE(decoder);
    EXPECT_EQ(DecodeAll(*decoder).size(), whole);
    EXPECT_LT(behind.PeakHeapGrowth(), kHeapBound);
}

// A short stream followed by junk opens: the analysis, which would have gone on for five
// seconds of audio, ends at its budget with what it learnt.
TEST(SystemSourceBounds, AShortStreamFollowedByZerosOpens) {
    TempDir dir;
    const std::string wav = dir.Write("short.wav", MakeWavWithFrames(WavOptions{}, 13230));
    ASSERT_TRUE(RunTool("ffmpeg -v error -y -i '" + wav + "' -c:a ac3 '" + dir.File("s.ac3") + "'"));
    bool system = false;
    const std::size_t whole = DecodeFile(dir.File("s.ac3"), system).size();
    ASSERT_GT(whole, kAc3FrameBytes);
    SplicedStream stream;
    stream.Bytes(ReadWholeFile(dir.File("s.ac3"))).Zeros(kJunkBytes);
    std::unique_ptr<Decoder> decoder = OpenStream(stream, u"/m/s.ac3");
    ASSERT_TRUE(decoder);
    EXPECT_EQ(DecodeAll(*decoder).size(), whole - kAc3FrameBytes);
}

// The first frame decides the rate and channels delivered, and frames of another layout are
// converted into them: a broadcast's stereo and 5.1 parts one after the other play whole, and a
// short stream followed by random bytes (which the analysis took for frames of another rate and
// layout, and which crashed the conversion) plays its own audio.
TEST(SystemSourceBounds, TheFirstFrameDecidesTheLayoutAndOtherFramesAreConverted) {
    TempDir dir;
    const std::string wav = dir.Write("tone.wav", MakeWavWithFrames(WavOptions{}, 44100));
    ASSERT_TRUE(RunTool("ffmpeg -v error -y -i '" + wav + "' -c:a ac3 '" + dir.File("stereo.ac3") + "'"));
    ASSERT_TRUE(RunTool("ffmpeg -v error -y -i '" + wav +
                        "' -c:a ac3 -af 'pan=5.1|c0=c0|c1=c1|c2=c0|c3=c1|c4=c0|c5=c1' '" +
                        dir.File("surround.ac3") + "'"));
    const std::string stereo = ReadWholeFile(dir.File("stereo.ac3"));
    const std::string surround = ReadWholeFile(dir.File("surround.ac3"));
    bool system = false;
    const std::size_t stereoFrames = DecodeFile(dir.File("stereo.ac3"), system).size() / 4;
    ASSERT_GT(stereoFrames, 0u);

    std::string noise(16u << 20, '\0');
    std::uint32_t x = 99;
    for (char& c : noise) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    const struct {
        const char* name;
        std::string bytes;
        std::uint16_t channels;
        std::size_t minFrames, maxFrames;
    } cases[] = {
        {"stereo, then 5.1", stereo + surround, 2, 2 * stereoFrames, 2 * stereoFrames},
        {"5.1, then stereo", surround + stereo, 6, 2 * stereoFrames, 2 * stereoFrames},
        {"stereo, then random bytes", stereo + noise, 2, stereoFrames - 1536, stereoFrames + 1536},
    };
    for (const auto& c : cases) {
        SplicedStream stream;
        stream.Bytes(c.bytes);
        std::unique_ptr<Decoder> decoder = OpenStream(stream, u"/m/a.ac3");
        ASSERT_TRUE(decoder) << c.name;
        EXPECT_EQ(decoder->GetFormat().channels, c.channels) << c.name;
        EXPECT_EQ(decoder->GetFormat().samplesPerSec, 44100u) << c.name;
        const std::string pcm = DecodeAll(*decoder);
        const std::size_t frames = pcm.size() / (2u * c.channels);
        EXPECT_GE(frames, c.minFrames) << c.name;
        EXPECT_LE(frames, c.maxFrames) << c.name;
        // Both parts sound.
        EXPECT_NE(pcm.find_first_not_of('\0', pcm.size() * 3 / 4), std::string::npos) << c.name;
    }
}

// Monkey's Audio's last frame would run to the end of the file: the header says where the file
// ends, and nothing behind it is read.
TEST(SystemSourceBounds, MonkeysAudioIsReadNoFurtherThanItsHeaderSays) {
    const std::string file = ReadWholeFile(ThirdParty("taglib/mac-399.ape"));
    ASSERT_FALSE(file.empty());
    SplicedStream plain;
    plain.Bytes(file);
    std::unique_ptr<Decoder> plainDecoder = OpenStream(plain, u"/m/a.ape");
    ASSERT_TRUE(plainDecoder);
    const std::string expected = DecodeAll(*plainDecoder);
    ASSERT_FALSE(expected.empty());

    SplicedStream stream;
    stream.Bytes(file).Zeros(kJunkBytes);
    std::unique_ptr<Decoder> decoder = OpenStream(stream, u"/m/a.ape");
    ASSERT_TRUE(decoder);
    EXPECT_TRUE(DecodeAll(*decoder) == expected);
    EXPECT_LT(stream.BytesRead(), static_cast<std::int64_t>(4 * file.size()));
    EXPECT_LT(stream.PeakHeapGrowth(), std::int64_t{8} << 20);
}

}  // namespace
