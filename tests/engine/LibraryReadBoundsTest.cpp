#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/services/ServiceState.h"
#include "core/text/TextConvert.h"
#include "engine/decoders/CodecType.h"
#include "engine/decoders/DecoderFactory.h"
#include "engine/decoders/SystemSource.h"
#include "engine/input/MediaInput.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LargeSyntheticStream.h"
#include "tests/support/TempDir.h"

// Large inputs that start as a format and go on with zeros (or hold random bytes): every way the
// player opens a file — its own decoders, those over the codec libraries, and FFmpeg behind
// them — refuses them after a bounded read, and the track's close or the program's stop ends
// any such read at once.

namespace {

constexpr std::int64_t kStreamBytes = std::int64_t{256} << 20;
// What the own decoders look at plus what an open through FFmpeg may read.
constexpr std::int64_t kReadCap = std::int64_t{40} << 20;

std::string Le32(std::uint32_t v) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
    return out;
}

std::string RiffWave() { return "RIFF" + Le32(0xFFFFFFF0u) + "WAVE"; }

std::string FmtChunk() {
    std::string fmt = "fmt " + Le32(16);
    const std::uint16_t fields[] = {1, 2};
    for (std::uint16_t f : fields) fmt += std::string{static_cast<char>(f & 0xFF), static_cast<char>(f >> 8)};
    fmt += Le32(44100) + Le32(176400);
    const std::uint16_t tail[] = {4, 16};
    for (std::uint16_t f : tail) fmt += std::string{static_cast<char>(f & 0xFF), static_cast<char>(f >> 8)};
    return fmt;
}

struct HostileCase {
    const char* name;
    std::u16string path;
    std::string head;
    LargeSyntheticStream::Filler filler = LargeSyntheticStream::Filler::Zeros;
};

std::vector<HostileCase> HostileCases() {
    using F = LargeSyntheticStream::Filler;
    return {
        {"a WAVE head", u"/m/a.wav", RiffWave()},
        {"a WAVE head named .mp3", u"/m/a.mp3", RiffWave()},
        {"a WAVE format chunk and no data chunk", u"/m/a.wav", RiffWave() + FmtChunk()},
        {"an AIFF head", u"/m/a.aiff", std::string("FORM\xFF\xFF\xFF\xF0" "AIFF", 12)},
        {"an AC3 sync word", u"/m/a.ac3", std::string("\x0B\x77", 2)},
        {"a TAK head", u"/m/a.tak", "tBaK"},
        {"an APE head", u"/m/a.ape", "MAC "},
        {"an ASF head", u"/m/a.wma", std::string("\x30\x26\xB2\x75\x8E\x66\xCF\x11", 8)},
        {"an MPEG-TS sync byte", u"/m/a.ts", std::string("\x47\x40\x00\x10", 4)},
        {"random bytes named .tak", u"/m/a.tak", "", F::Random},
        {"random bytes named .mp3", u"/m/a.mp3", "", F::Random},
        {"random bytes named .wav", u"/m/a.wav", "", F::Random},
    };
}

// The player's way: the own decoder for the name and the first bytes, else the system source.
bool OpenAsThePlayerDoes(InputStream& stream, const std::u16string& path) {
    StreamInfo info;
    DecoderSlot slot;
    slot.info = &info;
    if (CreateDecoder(&stream, slot, CodecTypeFromExtension(path))) return true;
    return CreateSystemSource(stream, info) != nullptr;
}

TEST(LibraryReadBounds, ALargeFileThatStartsAsAFormatIsRefusedAfterABoundedRead) {
    for (const HostileCase& c : HostileCases()) {
        LargeSyntheticStream stream(c.head, c.filler, kStreamBytes);
        EXPECT_FALSE(OpenAsThePlayerDoes(stream, c.path)) << c.name;
        EXPECT_LT(stream.BytesRead(), kReadCap) << c.name;
    }
}

// A stream that counts its reads and, past a mark, is aborted (the track's close) or raises the
// program's stop.
class StoppingStream final : public InputStream {
public:
    enum class Stop { Abort, Program };
    StoppingStream(const HostileCase& c, Stop how, std::int64_t after)
        : inner_(c.head, c.filler, kStreamBytes), how_(how), after_(after) {}
    ~StoppingStream() override { AbortMediaReads(false); }
    std::int64_t BytesRead() const { return inner_.BytesRead(); }

    std::int64_t GetSize() override { return inner_.GetSize(); }
    std::int64_t GetPosition() override { return inner_.GetPosition(); }
    std::int64_t Read(void* buffer, std::int64_t count) override {
        if (aborted_) return 0;
        const std::int64_t got = inner_.Read(buffer, count);
        if (inner_.BytesRead() >= after_) {
            if (how_ == Stop::Abort) aborted_ = true;
            else AbortMediaReads(true);
        }
        return got;
    }
    bool Seek(std::int64_t offset, int origin) override { return inner_.Seek(offset, origin); }
    void SetBaseOffset(std::int64_t offset) override { inner_.SetBaseOffset(offset); }
    bool IsAborted() override { return aborted_; }

private:
    LargeSyntheticStream inner_;
    Stop how_;
    std::int64_t after_;
    bool aborted_ = false;
};

// Far below what the bounds allow: the stop, not a bound, ends each read.
TEST(LibraryReadBounds, TheTracksCloseAndTheProgramsStopEndAnOpenAtOnce) {
    const std::int64_t mark = 512 << 10;
    for (const HostileCase& c : HostileCases()) {
        for (StoppingStream::Stop how : {StoppingStream::Stop::Abort, StoppingStream::Stop::Program}) {
            const char* what = how == StoppingStream::Stop::Abort ? "close" : "stop";
            StoppingStream stream(c, how, mark);
            EXPECT_FALSE(OpenAsThePlayerDoes(stream, c.path)) << c.name << ", " << what;
            // A closed stream gives nothing more; the program's stop leaves the program's own
            // decoders their own small bounds.
            const std::int64_t limit = mark + (how == StoppingStream::Stop::Abort ? 1 << 20 : 6 << 20);
            EXPECT_LT(stream.BytesRead(), limit) << c.name << ", " << what;
        }
    }
    EXPECT_FALSE(AreMediaReadsAborted());
}

// The same bytes as a stream: refused at the same bounds, and its download, held a little ahead
// of the decoders while they decide, has not fetched the file meanwhile.
TEST(LibraryReadBounds, AStreamThatStartsAsAFormatIsRefusedBeforeItIsDownloaded) {
    TempDir dir;
    TestService service(dir.path());
    ASSERT_TRUE(service.running());
    const std::int64_t size = std::int64_t{128} << 20;
    const std::string file = service.filesFolder() + "zeros.wav";
    {
        std::ofstream out(file, std::ios::binary);
        out << RiffWave();
    }
    std::filesystem::resize_file(file, static_cast<std::uintmax_t>(size));  // sparse

    MediaInput input;
    const std::int64_t ahead = 4 << 20;
    input.LimitReadAhead(ahead);
    ASSERT_TRUE(input.Open(Utf8ToWide(service.base() + "/files/zeros.wav"), u"")) << input.OpenError();
    EXPECT_FALSE(OpenAsThePlayerDoes(input, u"/m/zeros.wav"));
    EXPECT_LT(input.BytesAvailable(), kReadCap + ahead);
}

}  // namespace
