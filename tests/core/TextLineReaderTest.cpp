#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/io/FileSource.h"
#include "core/io/MemoryFileRegistry.h"
#include "core/text/TextConvert.h"
#include "core/text/TextLineReader.h"
#include "tests/support/TempDir.h"

namespace {

// A stream over a string that hands out at most three bytes per read, as a slow download or a
// background extraction may: lines and encodings must come out the same.
class TrickleStream final : public InputStream {
public:
    explicit TrickleStream(std::string data) : data_(std::move(data)) {}
    std::int64_t GetSize() override { return static_cast<std::int64_t>(data_.size()); }
    std::int64_t GetPosition() override { return position_; }
    std::int64_t Read(void* buffer, std::int64_t count) override {
        const std::int64_t n = std::min<std::int64_t>({count, 3, GetSize() - position_});
        if (n <= 0) return 0;
        std::copy_n(data_.data() + position_, n, static_cast<char*>(buffer));
        position_ += n;
        return n;
    }
    bool Seek(std::int64_t offset, int origin) override {
        const std::int64_t base = origin == kSeekFromStart ? 0 : origin == kSeekFromPosition ? position_ : GetSize();
        if (origin < 0 || origin > 2 || base + offset < 0 || base + offset > GetSize()) return false;
        position_ = base + offset;
        return true;
    }
    void SetBaseOffset(std::int64_t) override {}
    bool IsAborted() override { return false; }

private:
    std::string data_;
    std::int64_t position_ = 0;
};

std::vector<std::u16string> ReadLines(InputStream& s) {
    std::vector<std::u16string> lines;
    for (std::u16string line; s.ReadTextLine(line);) lines.push_back(line);
    return lines;
}

struct OpenedMemory {
    FileSource source;
    explicit OpenedMemory(const std::string& bytes) {
        std::uint8_t* block = nullptr;
        if (!bytes.empty() && source.OpenMemory(static_cast<std::int64_t>(bytes.size()), block)) {
            std::copy(bytes.begin(), bytes.end(), block);
        }
    }
};

}  // namespace

TEST(TextLineReader, DetectsTheEncodingAndReadsTheLines) {
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        std::int64_t textStart;
        std::vector<std::u16string> lines;
    } cases[] = {
        {"utf-16le mark", std::string("\xff\xfe" "a\0\n\0\x2d\x4e\r\0\n\0", 12), TextEncoding::Utf16LE, 2,
         {u"a", u"\u4e2d"}},
        {"utf-16be mark", std::string("\xfe\xff\0a\0\n\x4e\x2d", 8), TextEncoding::Utf16BE, 2, {u"a", u"\u4e2d"}},
        {"utf-8 mark", "\xef\xbb\xbf" "x\ny", TextEncoding::Utf8, 3, {u"x", u"y"}},
        {"plain ascii", "#EXTM3U\r\nsong.mp3\r\n", TextEncoding::Utf8, 0, {u"#EXTM3U", u"song.mp3"}},
        {"utf-8 without mark", "\xe4\xb8\xad\xe6\x96\x87", TextEncoding::Utf8, 0, {u"\u4e2d\u6587"}},
        {"gbk is not utf-8", "\xd6\xd0\xce\xc4\n", TextEncoding::Ansi, 0, {u"\u4e2d\u6587"}},
        {"overlong slash", "a\xc0\xaf", TextEncoding::Ansi, 0, {AnsiToWide("a\xc0\xaf")}},
        {"encoded surrogate", "\xed\xa0\x80", TextEncoding::Ansi, 0, {AnsiToWide("\xed\xa0\x80")}},
        {"above U+10FFFF", "\xf4\x90\x80\x80", TextEncoding::Ansi, 0, {AnsiToWide("\xf4\x90\x80\x80")}},
        {"sequence cut at the end", "ok\xe4\xb8", TextEncoding::Ansi, 0, {AnsiToWide("ok\xe4\xb8")}},
        {"last line without a line feed", "one\ntwo", TextEncoding::Utf8, 0, {u"one", u"two"}},
        {"only line feeds", "\n\n\n", TextEncoding::Utf8, 0, {u"", u"", u""}},
        {"carriage returns anywhere are dropped", "a\rb\r\n\r", TextEncoding::Utf8, 0, {u"ab"}},
        {"utf-16 odd last byte", std::string("\xff\xfe" "a\0b", 5), TextEncoding::Utf16LE, 2, {u"a"}},
        {"mark only", "\xef\xbb\xbf", TextEncoding::Utf8, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenedMemory memory(c.bytes);
        EXPECT_EQ(memory.source.DetectTextEncoding(), c.encoding);
        EXPECT_EQ(memory.source.GetTextStart(), c.textStart);
        EXPECT_EQ(memory.source.GetPosition(), 0) << "detection keeps the position";
        EXPECT_EQ(ReadLines(memory.source), c.lines);

        TrickleStream trickle(c.bytes);
        EXPECT_EQ(ReadLines(trickle), c.lines) << "three bytes per read";
        EXPECT_EQ(trickle.GetTextEncoding(), c.encoding);
    }
}

TEST(TextLineReader, EmptyStreamHasNoEncodingAndNoLines) {
    FileSource source;
    ASSERT_TRUE(RegisterMemoryFile(u"KELVARO.TEST.EMPTYTEXT", nullptr, 0));
    ASSERT_TRUE(source.Open(u"KELVARO.TEST.EMPTYTEXT"));
    std::u16string line = u"stale";
    EXPECT_FALSE(source.ReadTextLine(line));
    EXPECT_TRUE(line.empty());
    EXPECT_EQ(source.DetectTextEncoding(), TextEncoding::None);
    EXPECT_EQ(DetectFileTextEncoding(u"KELVARO.TEST.EMPTYTEXT"), TextEncoding::None);
    source.Close();
    ASSERT_TRUE(UnregisterMemoryFile(u"KELVARO.TEST.EMPTYTEXT"));
}

TEST(TextLineReader, FirstLineStartsAtTheTextStartWhereverThePositionWas) {
    OpenedMemory memory("\xef\xbb\xbf" "first\nsecond\n");
    ASSERT_TRUE(memory.source.Seek(8, InputStream::kSeekFromStart));
    std::u16string line;
    ASSERT_TRUE(memory.source.ReadTextLine(line));
    EXPECT_EQ(line, u"first");
    ASSERT_TRUE(memory.source.ReadTextLine(line));
    EXPECT_EQ(line, u"second");
    EXPECT_FALSE(memory.source.ReadTextLine(line));

    memory.source.RewindText();
    EXPECT_EQ(memory.source.GetPosition(), 3);
    ASSERT_TRUE(memory.source.ReadTextLine(line));
    EXPECT_EQ(line, u"first");

    // The mark is found at the start even when detection is asked in the middle.
    OpenedMemory other(std::string("\xff\xfe" "a\0b\0", 6));
    ASSERT_TRUE(other.source.Seek(3, InputStream::kSeekFromStart));
    EXPECT_EQ(other.source.DetectTextEncoding(), TextEncoding::Utf16LE);
    EXPECT_EQ(other.source.GetPosition(), 3);
}

TEST(TextLineReader, Utf8IsValidatedOnlyUpTo0x7FFFFBytes) {
    std::string text(0x7FFFF, 'a');
    {
        OpenedMemory memory(text);
        EXPECT_EQ(memory.source.DetectTextEncoding(), TextEncoding::Utf8);
    }
    text.push_back('a');
    {
        OpenedMemory memory(text);
        EXPECT_EQ(memory.source.DetectTextEncoding(), TextEncoding::Ansi) << "0x80000 bytes: not validated";
    }
    // A sequence that straddles the validator's 64 KiB blocks is still one sequence.
    for (std::size_t before : {65535u, 65534u, 65533u}) {
        std::string straddling(before, 'a');
        straddling += "\xf0\x9f\x8e\xb5\xe4\xb8\xad";
        OpenedMemory memory(straddling);
        EXPECT_EQ(memory.source.DetectTextEncoding(), TextEncoding::Utf8) << before;
        straddling[before + 2] = 'x';  // a broken continuation byte there
        OpenedMemory broken(straddling);
        EXPECT_EQ(broken.source.DetectTextEncoding(), TextEncoding::Ansi) << before;
    }
}

TEST(TextLineReader, GbkFileReadsThroughTheAnsiCodePage) {
    TempDir dir;
    const std::u16string path = Utf8ToWide(dir.Write("gbk.cue", "TITLE \"\xd6\xd0\xce\xc4\"\r\nREM x\r\n"));
    EXPECT_EQ(DetectFileTextEncoding(path), TextEncoding::Ansi);
    FileSource source;
    ASSERT_TRUE(source.Open(path));
    EXPECT_EQ(ReadLines(source), (std::vector<std::u16string>{u"TITLE \"\u4e2d\u6587\"", u"REM x"}));
    EXPECT_EQ(DetectFileTextEncoding(Utf8ToWide(dir.File("missing"))), TextEncoding::Ansi);
}

TEST(TextLineReader, LongLinesAreCutAndDoNotGrowWithoutBound) {
    const std::int64_t cap = InputStream::kMaxTextLineBytes;
    std::string text(static_cast<std::size_t>(3 * cap), 'a');
    text += "\nnext";
    OpenedMemory memory(text);
    std::u16string line;
    ASSERT_TRUE(memory.source.ReadTextLine(line));
    EXPECT_EQ(static_cast<std::int64_t>(line.size()), cap);
    ASSERT_TRUE(memory.source.ReadTextLine(line));
    EXPECT_EQ(line, u"next");

    std::string wide("\xff\xfe");
    for (std::int64_t i = 0; i < cap; ++i) wide += std::string("b\0", 2);
    wide += std::string("\n\0z\0", 4);
    OpenedMemory utf16(wide);
    ASSERT_TRUE(utf16.source.ReadTextLine(line));
    EXPECT_EQ(static_cast<std::int64_t>(line.size()), cap / 2);
    ASSERT_TRUE(utf16.source.ReadTextLine(line));
    EXPECT_EQ(line, u"z");
}
