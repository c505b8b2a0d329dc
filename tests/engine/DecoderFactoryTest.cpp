/*
 * Checks how the decoder factory settles on a codec, finds where the payload starts and refuses
 * input it cannot build a decoder for. Small helpers make ID3 tags, WAV files and MP4 boxes in
 * memory, and Build passes such bytes to CreateDecoder with the type an extension would give, then
 * decodes the result so that type, offset and samples can be compared. A slot needs its info
 * pointer set before CreateDecoder, which refuses one without it. The last test feeds gigabyte
 * sources through a counting wrapper and limits the bytes read, not the time taken.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "core/io/FileSource.h"
#include "core/text/TextConvert.h"
#include "engine/decoders/CodecType.h"
#include "engine/decoders/DecoderFactory.h"
#include "engine/decoders/StreamProbes.h"
#include "tests/support/DecodeAll.h"
#include "tests/support/StreamOverBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavWriter.h"

namespace {

// The size field holds seven bits a byte, highest first, and counts the body only, not the ten
// header bytes or the ten of a footer. A body of 300 bytes is written as 0, 0, 2, 44, since 2 *
// 128 + 44 = 300.
std::string Id3Tag(std::uint32_t bodyBytes, std::uint8_t flags = 0) {
    std::string tag = "ID3";
    tag += (flags & 0x10) ? '\x04' : '\x03';  // a footer is version 4's
    tag += '\x00';
    tag += static_cast<char>(flags);
    for (int shift : {21, 14, 7, 0}) tag += static_cast<char>((bodyBytes >> shift) & 0x7F);
    tag += std::string(bodyBytes, 'T');
    if (flags & 0x10) tag += std::string(10, 'F');  // the footer
    return tag;
}

struct Built {
    bool ok = false;
    StreamInfo info;
    DecoderSlot slot;
    std::string pcm;
};

Built Build(const std::string& bytes, CodecType fromExtension) {
    Built b;
    auto stream = StreamOverBytes(bytes);
    b.slot.info = &b.info;
    b.ok = CreateDecoder(stream.get(), b.slot, fromExtension);
    // The stream is local to this call, so all decoding is done here; the tests compare pcm and do
    // not read from the decoder afterwards.
    if (b.ok) b.pcm = DecodeAll(*b.slot.decoder);
    return b;
}

// Only a dot in the last path component counts, so "/a.b/c" has no type. For a URL the part before
// the query decides if it has an extension; "t?x.flac" has none there, and the query's own ending
// is used.
TEST(CodecTypeFromExtension, MapsExtensionsWithoutCase) {
    const struct {
        const char16_t* path;
        CodecType type;
    } cases[] = {
        {u"/m/a.mp3", CodecType::Mpeg},      {u"/m/A.FLAC", CodecType::Flac},   {u"x.M4a", CodecType::Aac},
        {u"x.mp+", CodecType::Musepack},     {u"x.dtswav", CodecType::Dts},    {u"x.pure", CodecType::Pure},
        {u"x.Wav", CodecType::Wav},          {u"x.wv", CodecType::WavPack},    {u"x.wma", CodecType::Wma},
        {u"x.mp4.txt", CodecType::None},     {u"noext", CodecType::None},      {u"/a.b/c", CodecType::None},
        {u"http://h/s/t.mp3?k=1.5", CodecType::Mpeg},  // the part before the query
        {u"http://h/t.ogg?a=b", CodecType::Vorbis},    {u"http://h/t?x.flac", CodecType::Flac},
    };
    // Copies each char16_t into a char for the failure message, which is enough because the paths
    // in the table are plain ASCII.
    for (const auto& c : cases) EXPECT_EQ(CodecTypeFromExtension(c.path), c.type) << std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path));
}

TEST(DecoderFactory, BuildsTheWavDecoderAndItsDuration) {
    WavOptions o;
    o.rate = 8000;
    const std::string samples = MakeSamples(o, 12000);  // 1.5 s
    Built b = Build(MakeWav(o, samples), CodecType::Wav);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(b.slot.codecType, CodecType::Wav);
    EXPECT_EQ(b.info.codecType, CodecType::Wav);
    EXPECT_EQ(b.info.dataOffset, 0);
    // Durations are in units of 100 ns, 10000000 to the second: 12000 frames at 8000 Hz are 1.5 s,
    // or 15000000.
    EXPECT_EQ(b.slot.duration, 15000000);
    EXPECT_EQ(b.slot.stopTime, 15000000);
    EXPECT_EQ(b.slot.startTime, 0);
    EXPECT_EQ(b.pcm, samples);

    DestroyDecoder(b.slot);
    EXPECT_EQ(b.slot.decoder, nullptr);
    EXPECT_EQ(b.slot.codecType, CodecType::None);
}

// The payload starts behind every leading tag and the zero padding; position 0 of the stream is
// that payload from then on.
TEST(DecoderFactory, SkipsTagsAndPaddingBeforeThePayload) {
    WavOptions o;
    const std::string samples = MakeSamples(o, 500);
    const std::string wav = MakeWav(o, samples);
    const std::string twoTags = Id3Tag(40) + Id3Tag(25, 0x10);
    Built b = Build(twoTags + std::string(300, '\0') + wav, CodecType::Wav);
    ASSERT_TRUE(b.ok);
    // The first tag takes 10 + 40 bytes and the second 10 + 25 + 10, its footer not being part of
    // its size field. With 300 zeros behind them the payload starts at 395; leaving out the footer
    // would give 385.
    EXPECT_EQ(b.info.dataOffset, static_cast<std::int64_t>(twoTags.size() + 300));
    EXPECT_EQ(b.pcm, samples);

    // A tag stands at the start or right behind another: one 10 bytes in is no tag (and the file
    // is no WAV then), nor is "ID3" inside the payload.
    for (const std::string& front : {std::string(10, 'x'), std::string(300, 'x')}) {
        b = Build(front + Id3Tag(20) + wav, CodecType::Wav);
        EXPECT_FALSE(b.ok);
        EXPECT_EQ(b.info.dataOffset, 0);
    }
    WavOptions withChunk = o;
    // The chunk body is a tag header that announces 20 bytes, followed by "INFO". Honouring it
    // would move the data offset away from 0, so both the offset and the samples show that it was
    // passed over.
    withChunk.chunksBeforeFmt.push_back({"LIST", Id3Tag(20).substr(0, 10) + "INFO"});
    const std::string wavWithId3 = MakeWav(withChunk, samples);
    b = Build(wavWithId3, CodecType::Wav);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(b.info.dataOffset, 0);
    EXPECT_EQ(b.pcm, samples);
}

// The first word of the payload overrides the extension.
TEST(DecoderFactory, ProbesTheFirstWord) {
    const std::string wav = MakeWavWithFrames(WavOptions{}, 100);
    // The detected type and the success of the build are checked apart, because info.codecType is
    // filled in even when no decoder results. "PURE" in front of a WAV named .mp3 is typed Pure
    // yet refused, while input too short to tell keeps the extension's type.
    const struct {
        const char* what;
        std::string bytes;
        CodecType extension;
        bool ok;
        CodecType detected;
    } cases[] = {
        {"DTS sync word", std::string("\x7F\xFE\x80\x01", 4) + wav, CodecType::Wav, false, CodecType::Dts},
        {"PURE in an .mp3", "PURE" + wav, CodecType::Mpeg, false, CodecType::Pure},
        {"ASF header GUID", std::string("\x30\x26\xB2\x75\x8E\x66\xCF\x11", 8) + wav, CodecType::Mpeg, false, CodecType::Wma},
        {"PCM WAV named .wav", wav, CodecType::Wav, true, CodecType::Wav},
        {"three bytes", "RIF", CodecType::Wav, false, CodecType::Wav},
        {"nothing but zeros", std::string(5000, '\0'), CodecType::Wav, false, CodecType::Wav},
        {"tag claiming past the end", Id3Tag(20).substr(0, 10) + "RIFF", CodecType::Wav, false, CodecType::Wav},
        {"no type", wav, CodecType::None, false, CodecType::None},
    };
    for (const auto& c : cases) {
        const Built b = Build(c.bytes, c.extension);
        EXPECT_EQ(b.ok, c.ok) << c.what;
        EXPECT_EQ(b.info.codecType, c.detected) << c.what;
        EXPECT_EQ(b.slot.decoder != nullptr, c.ok) << c.what;
    }
    // Two preconditions are checked in turn: a slot without info is refused although the stream is
    // a good WAV, and then, with info set, a null stream is refused.
    DecoderSlot noInfo;
    auto stream = StreamOverBytes(wav);
    EXPECT_FALSE(CreateDecoder(stream.get(), noInfo, CodecType::Wav));
    StreamInfo info;
    noInfo.info = &info;
    EXPECT_FALSE(CreateDecoder(nullptr, noInfo, CodecType::Wav));
}

// The size is 32-bit big-endian and includes the eight header bytes, so a 28-byte body gives 36,
// stored as 00 00 00 24. The type is appended as a C string and must be four characters without a
// NUL.
std::string Box(const char* type, const std::string& body) {
    const std::uint32_t size = static_cast<std::uint32_t>(8 + body.size());
    std::string box;
    for (int shift : {24, 16, 8, 0}) box += static_cast<char>((size >> shift) & 0xFF);
    return box + type + body;
}

std::string Mp4WithSampleEntry(const char* format, bool largeMdatFirst = false) {
    // Four zero bytes of version and flags, an entry count of 1, then the sample entry, whose box
    // type is the format being looked for.
    std::string stsd = std::string(4, '\0') + std::string("\0\0\0\1", 4) + Box(format, std::string(28, '\0'));
    const std::string moov =
        Box("moov", Box("mvhd", std::string(100, '\0')) +
                        Box("trak", Box("mdia", Box("minf", Box("stbl", Box("stsd", stsd))))));
    std::string file = Box("ftyp", "M4A \0\0\0\0");
    if (largeMdatFirst) {
        // a 64-bit box size: 1, the type, then the size
        std::string mdat("\0\0\0\1mdat\0\0\0\0\0\0\0\x18", 16);
        // The 64-bit size 0x18 is 24: the 16 header bytes plus these 8. A walk that took the
        // leading 1 for the size itself would never reach the moov box behind it.
        file += mdat + std::string(8, 'm');
    }
    return file + Box("free", "") + moov;
}

TEST(DecoderFactory, FindsAnAlacSampleEntry) {
    auto alac = StreamOverBytes(Mp4WithSampleEntry("alac"));
    EXPECT_TRUE(HasAlacTrack(*alac));
    auto alacBehindMdat = StreamOverBytes(Mp4WithSampleEntry("alac", true));
    EXPECT_TRUE(HasAlacTrack(*alacBehindMdat));
    auto aac = StreamOverBytes(Mp4WithSampleEntry("mp4a"));
    EXPECT_FALSE(HasAlacTrack(*aac));
    // An "alac" entry alone is not enough: here there is no ftyp box in front, and stsd sits
    // directly in moov instead of under trak, mdia, minf and stbl.
    auto notMp4 = StreamOverBytes(Box("moov", Box("stsd", std::string(8, '\0') + Box("alac", ""))));
    EXPECT_FALSE(HasAlacTrack(*notMp4));

    // An .m4a holding ALAC gets no own decoder and is typed ALAC for the system source.
    const Built b = Build(Mp4WithSampleEntry("alac"), CodecType::Aac);
    EXPECT_FALSE(b.ok);
    EXPECT_EQ(b.info.codecType, CodecType::Alac);
}

// A rate of 0 gives 0 instead of a division by zero. The large case is worked out as whole seconds
// plus a remainder: 68719476720 frames at 8000 Hz are 8589934 s and 4720 frames, which makes
// 85899340000000 + 5900000 = 85899345900000.
TEST(DecoderFactory, DurationDoesNotOverflow) {
    EXPECT_EQ(FramesToDuration(44100, 44100), 10000000);
    EXPECT_EQ(FramesToDuration(1, 0), 0);
    EXPECT_EQ(FramesToDuration(0xFFFFFFFFull * 16, 8000), static_cast<std::int64_t>(0xFFFFFFFFull * 16 / 8000 * 10000000 +
                                                                                     (0xFFFFFFFFull * 16 % 8000) * 10000000 / 8000));
}

// Counts the bytes read through it from another stream.
class CountingStream final : public InputStream {
public:
    explicit CountingStream(InputStream& inner) : inner_(inner) {}
    std::int64_t GetSize() override { return inner_.GetSize(); }
    std::int64_t GetPosition() override { return inner_.GetPosition(); }
    std::int64_t Read(void* buffer, std::int64_t count) override {
        const std::int64_t got = inner_.Read(buffer, count);
        // A negative result must not lower the total. Bytes read again after a seek count again,
        // so the total measures work done, not how far into the stream the reader got.
        read += std::max<std::int64_t>(got, 0);
        return got;
    }
    bool Seek(std::int64_t offset, int origin) override { return inner_.Seek(offset, origin); }
    void SetBaseOffset(std::int64_t offset) override { inner_.SetBaseOffset(offset); }
    bool IsAborted() override { return inner_.IsAborted(); }
    std::int64_t read = 0;

private:
    InputStream& inner_;
};

// `size` bytes of one pattern over and over, made as they are read.
class PatternStream final : public InputStream {
public:
    PatternStream(std::string pattern, std::int64_t size) : pattern_(std::move(pattern)), size_(size) {}
    std::int64_t GetSize() override { return size_; }
    // at_ is absolute and base_ is where the payload starts, so with both at 395 the position is
    // 0. GetSize still reports the whole stream.
    std::int64_t GetPosition() override { return at_ - base_; }
    std::int64_t Read(void* buffer, std::int64_t count) override {
        // The upper bound is kept at 0 or more because std::clamp needs its bounds in order; a
        // negative count, or a position past the end, then reads nothing.
        const std::int64_t n = std::clamp<std::int64_t>(size_ - at_, 0, std::max<std::int64_t>(count, 0));
        auto* out = static_cast<char*>(buffer);
        for (std::int64_t i = 0; i < n; ++i) out[i] = pattern_[static_cast<std::size_t>((at_ + i) % pattern_.size())];
        at_ += n;
        return n;
    }
    bool Seek(std::int64_t offset, int origin) override {
        // An offset from the start is relative to base_, the other two origins are not. Seeking
        // past the end is allowed, and only an absolute position below 0 or an unknown origin
        // fails.
        const std::int64_t from = origin == kSeekFromStart ? base_ : origin == kSeekFromPosition ? at_ : size_;
        if (origin < 0 || origin > 2 || from + offset < 0) return false;
        at_ = from + offset;
        return true;
    }
    void SetBaseOffset(std::int64_t offset) override { base_ = offset; }
    bool IsAborted() override { return false; }

private:
    std::string pattern_;
    std::int64_t size_;
    std::int64_t at_ = 0, base_ = 0;
};

constexpr std::int64_t kOneGiB = std::int64_t{1} << 30;
// 4 MiB, a 256th of the gigabyte, so a probe that walked the whole source would break the limit by
// far.
constexpr std::int64_t kProbeBudget = std::int64_t{4} << 20;

// A gigabyte that is no audio is refused after its first headers, whatever its name says: long
// zero padding, a walk of tiny MP4 boxes and a run of empty ID3 tags all give up early.
TEST(DecoderFactory, AGigabyteThatIsNoAudioIsRefusedAfterABoundedRead) {
    TempDir dir;
    const std::string zeros = dir.File("zeros.wav");
    {
        const int fd = ::open(zeros.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, kOneGiB), 0);  // sparse: costs no disk
        ::close(fd);
    }
    for (const CodecType type : {CodecType::Wav, CodecType::Mpeg, CodecType::Flac, CodecType::Aac}) {
        // Each type gets a newly opened file and a new counter, so neither the position nor the
        // byte count carries over from the previous attempt.
        FileSource file;
        ASSERT_TRUE(file.Open(Utf8ToWide(zeros)));
        CountingStream counted(file);
        StreamInfo info;
        DecoderSlot slot;
        slot.info = &info;
        EXPECT_FALSE(CreateDecoder(&counted, slot, type)) << static_cast<int>(type);
        EXPECT_LT(counted.read, kProbeBudget) << static_cast<int>(type);
    }
    // Each pattern invites a very long walk. A box size of 4 is smaller than the box's own 8-byte
    // header, and stepping by it would take 268435456 steps through the gigabyte; the ten-byte
    // tags with empty bodies would make over 107 million.
    const struct {
        const char* what;
        std::string pattern;
        CodecType extension;
    } patterns[] = {
        {"boxes of size 4", std::string("\0\0\0\x04", 4), CodecType::Aac},
        {"boxes of size 4 named .wav", std::string("\0\0\0\x04", 4), CodecType::Wav},
        {"empty ID3 tags", std::string("ID3\x03\0\0\0\0\0\0", 10), CodecType::Wav},
    };
    for (const auto& p : patterns) {
        PatternStream source(p.pattern, kOneGiB);
        CountingStream counted(source);
        StreamInfo info;
        DecoderSlot slot;
        slot.info = &info;
        EXPECT_FALSE(CreateDecoder(&counted, slot, p.extension)) << p.what;
        EXPECT_LT(counted.read, kProbeBudget) << p.what;
    }
}

}  // namespace
