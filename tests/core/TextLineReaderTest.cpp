/*
 * Checks how an input stream finds its text encoding and cuts its bytes into lines. Most tests put
 * bytes into a memory-backed FileSource, ask for the encoding, then read lines to the end; a
 * second stream with tiny reads must give the same result. A byte order mark decides first;
 * unmarked text is UTF-8 if the judged bytes are valid, otherwise it goes through the ANSI code
 * page. Detection leaves the read position alone, but the first line read moves to the start of
 * the text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/io/FileSource.h"
#include "core/io/MemoryFileRegistry.h"
#include "core/text/TextConvert.h"
#include "core/text/TextLineReader.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

namespace {

// A stream over a string that hands out at most three bytes per read, as a slow download or a
// background extraction may: lines and encodings must come out the same.
class TrickleStream final : public InputStream {
public:
    explicit TrickleStream(std::string data) : data_(std::move(data)) {}
    std::int64_t GetSize() override { return static_cast<std::int64_t>(data_.size()); }
    std::int64_t GetPosition() override { return position_; }
    std::int64_t Read(void* buffer, std::int64_t count) override {
        // The smallest of the request, three bytes and what is left. At the end the last of these
        // is 0, so the read returns 0, which tells the reader that the data is over.
        const std::int64_t n = std::min<std::int64_t>({count, 3, GetSize() - position_});
        if (n <= 0) return 0;
        std::copy_n(data_.data() + position_, n, static_cast<char*>(buffer));
        position_ += n;
        return n;
    }
    bool Seek(std::int64_t offset, int origin) override {
        // An unknown origin falls through to the size here and is refused on the next line. A
        // refused seek leaves the position unchanged, and seeking exactly to the end is allowed.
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

// Stops at the first false, so the reader must return true for an empty line and for a last line
// without a line feed; otherwise lines would be lost here.
std::vector<std::u16string> ReadLines(InputStream& s) {
    std::vector<std::u16string> lines;
    for (std::u16string line; s.ReadTextLine(line);) lines.push_back(line);
    return lines;
}

// Opens the memory first and fills the block afterwards, so the bytes must be in place before the
// source is asked for its encoding or lines. Empty input leaves the source unopened, which is why
// the test of an empty stream registers a memory file of its own.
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

// Inputs with zero bytes carry an explicit length, as a plain literal would end at the first zero.
// In the first case the mark takes two bytes, 2D 4E reads low byte first as U+4E2D, and the
// carriage return before the line feed is dropped. What remains after the last line feed makes no
// line if it is just a carriage return, and half a UTF-16 unit at the end is dropped.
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
        // Nothing has asked this stream for its encoding yet, so reading the first line has to
        // detect it, from reads too small to hold a whole UTF-8 mark together with the text after
        // it.
        EXPECT_EQ(ReadLines(trickle), c.lines) << "three bytes per read";
        EXPECT_EQ(trickle.GetTextEncoding(), c.encoding);
    }
}

TEST(TextLineReader, EmptyStreamHasNoEncodingAndNoLines) {
    FileSource source;
    // A null block with size 0 is a valid registration and can be opened like other memory files.
    ASSERT_TRUE(RegisterMemoryFile(u"KELVARO.TEST.EMPTYTEXT", nullptr, 0));
    ASSERT_TRUE(source.Open(u"KELVARO.TEST.EMPTYTEXT"));
    // Filled beforehand to show that a failed read clears the line instead of leaving the old
    // text.
    std::u16string line = u"stale";
    EXPECT_FALSE(source.ReadTextLine(line));
    EXPECT_TRUE(line.empty());
    EXPECT_EQ(source.DetectTextEncoding(), TextEncoding::None);
    EXPECT_EQ(DetectFileTextEncoding(u"KELVARO.TEST.EMPTYTEXT"), TextEncoding::None);
    // Closed before the name is unregistered, so the source no longer uses the memory file.
    source.Close();
    ASSERT_TRUE(UnregisterMemoryFile(u"KELVARO.TEST.EMPTYTEXT"));
}

TEST(TextLineReader, FirstLineStartsAtTheTextStartWhereverThePositionWas) {
    OpenedMemory memory("\xef\xbb\xbf" "first\nsecond\n");
    // Offset 8 is the line feed after "first" (three mark bytes, then five letters). Reading on
    // from there would give an empty line, so getting "first" proves the jump to the text start.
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
    // Offset 3 is the second byte of the first character, so the restored position may even be
    // inside a UTF-16 unit.
    ASSERT_TRUE(other.source.Seek(3, InputStream::kSeekFromStart));
    EXPECT_EQ(other.source.DetectTextEncoding(), TextEncoding::Utf16LE);
    EXPECT_EQ(other.source.GetPosition(), 3);
}

namespace {

// Text in GBK as iconv writes it (what a Chinese Windows tool saves).
std::string ToGbk(const std::string& utf8) {
    TempDir dir;
    const std::string source = dir.Write("text.utf8", utf8);
    const std::string target = dir.File("text.gbk");
    // If the tool fails the result is empty, which the caller checks before building its cases on
    // it.
    if (!RunToolChecked({"/usr/bin/iconv", "-f", "UTF-8", "-t", "GBK", "-o", target, source})) return {};
    std::ifstream in(target, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// `line` repeated, then ASCII up to exactly `size` bytes, so no character is cut by the end.
std::string Repeated(const std::string& line, std::size_t size) {
    std::string text;
    while (text.size() + line.size() <= size) text += line;
    // The filler is shorter than one more copy of the line. If line were empty, the loop above
    // would not end.
    text.append(size - text.size(), 'a');
    return text;
}

// A text whose first character (3 bytes) opens the judged window, with `at` put at `offset`.
std::string WithAt(std::size_t offset, const std::string& at, std::size_t size) {
    // Needs offset to be at least 3 and size to reach the end of `at`, because the unsigned
    // subtractions would wrap otherwise.
    std::string text = "\xe4\xb8\xad" + std::string(offset - 3, 'a') + at;
    text.append(size - text.size(), 'a');
    return text;
}

}  // namespace

// The limit of 0x7FFFF bytes counts from the first byte that is not ASCII, which in the WithAt
// cases is byte 0, so the window ends with byte 0x7FFFE. A 3-byte character at kLimit - 1 has one
// byte inside and two beyond, and these two are still judged. The 0xFF that follows it at 0x80001
// is not, so that text stays UTF-8. If the text itself ends at the limit, nothing can finish the
// character and it counts as broken.
TEST(TextLineReader, LongTextsAreJudgedByTheirFirst0x7FFFFBytesOfEvidence) {
    constexpr std::size_t kLimit = 0x7FFFF;
    const std::string utf8Line = "#EXTINF:215,\xe5\x91\xa8\xe6\x9d\xb0\xe4\xbc\xa6 - \xe6\x99\xb4\xe5\xa4\xa9\n"
                                 "/\xe9\x9f\xb3\xe4\xb9\x90/\xe6\x99\xb4\xe5\xa4\xa9.flac\n";
    const std::string gbkLine = ToGbk(utf8Line);
    ASSERT_FALSE(gbkLine.empty());
    const std::string zhong = "\xe4\xb8\xad", note = "\xf0\x9f\x8e\xb5";
    const struct Case {
        std::string name;
        std::string bytes;
        TextEncoding encoding;
    } cases[] = {
        {"utf-8 just under", Repeated(utf8Line, kLimit), TextEncoding::Utf8},
        {"utf-8 just over", Repeated(utf8Line, kLimit + 1), TextEncoding::Utf8},
        {"utf-8 list of 794 KB", Repeated(utf8Line, 794000), TextEncoding::Utf8},
        {"gbk just under", Repeated(gbkLine, kLimit), TextEncoding::Ansi},
        {"gbk just over", Repeated(gbkLine, kLimit + 1), TextEncoding::Ansi},
        {"gbk list of 794 KB", Repeated(gbkLine, 794000), TextEncoding::Ansi},
        // The cut at 0x7FFFF falls inside a character: the bytes that finish it are judged too.
        {"cut 1 byte into a 3-byte character", WithAt(kLimit - 1, zhong, kLimit + 64), TextEncoding::Utf8},
        {"cut 2 bytes into a 3-byte character", WithAt(kLimit - 2, zhong, kLimit + 64), TextEncoding::Utf8},
        {"cut 1 byte into a 4-byte character", WithAt(kLimit - 1, note, kLimit + 64), TextEncoding::Utf8},
        {"cut 3 bytes into a 4-byte character", WithAt(kLimit - 3, note, kLimit + 64), TextEncoding::Utf8},
        {"the character at the cut is broken after it", WithAt(kLimit - 2, "\xe4\xb8x", kLimit + 64),
         TextEncoding::Ansi},
        {"an invalid byte just before the cut", WithAt(kLimit - 1, "\xff", kLimit + 64), TextEncoding::Ansi},
        {"an invalid byte past what is judged", WithAt(kLimit - 1, zhong + "\xff", kLimit + 64),
         TextEncoding::Utf8},
        {"the text ends inside a character", WithAt(kLimit - 2, "\xe4\xb8", kLimit), TextEncoding::Ansi},
        // ASCII says nothing: the judging starts at the first byte that is not ASCII.
        {"ascii over the limit, then gbk", std::string(kLimit + 10, 'a') + gbkLine, TextEncoding::Ansi},
        {"ascii over the limit, then utf-8", std::string(kLimit + 10, 'a') + utf8Line, TextEncoding::Utf8},
        {"ascii only", std::string(2 * kLimit, 'a'), TextEncoding::Utf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenedMemory memory(c.bytes);
        // The code page is the fallback for bytes that fail as UTF-8, so pure ASCII, which is
        // valid in both, is reported as UTF-8.
        EXPECT_EQ(memory.source.DetectTextEncoding(), c.encoding);
        EXPECT_EQ(memory.source.GetPosition(), 0) << "detection keeps the position";
    }
    // The lists read whole in the encoding found, the last line as well as the first.
    for (const std::string* line : {&utf8Line, &gbkLine}) {
        OpenedMemory memory(Repeated(*line, 794000));
        const std::vector<std::u16string> lines = ReadLines(memory.source);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[1], u"/音乐/晴天.flac");
        // The second to last line is the last whole path. Both lists fill 793968 bytes with full
        // copies (51 bytes each in UTF-8, 42 in GBK), and the remaining 32 bytes are a final line
        // of the letter a.
        EXPECT_EQ(lines[lines.size() - 2], u"/音乐/晴天.flac");
    }
    // A sequence that straddles the validator's 64 KiB blocks is still one sequence.
    for (std::size_t before : {65535u, 65534u, 65533u}) {
        // The 4-byte character starts one, two or three bytes before offset 65536, so each
        // possible split across the block edge is tried.
        std::string straddling(before, 'a');
        straddling += "\xf0\x9f\x8e\xb5\xe4\xb8\xad";
        OpenedMemory memory(straddling);
        EXPECT_EQ(memory.source.DetectTextEncoding(), TextEncoding::Utf8) << before;
        // This is the character's third byte. With 65534 bytes before it, it is the first byte of
        // the next block, so the state carried over the edge must also reject a wrong byte.
        straddling[before + 2] = 'x';  // a broken continuation byte there
        OpenedMemory broken(straddling);
        EXPECT_EQ(broken.source.DetectTextEncoding(), TextEncoding::Ansi) << before;
    }
}

// A format that is UTF-8 by definition reads as UTF-8 without a mark, whatever one stray byte
// says; a byte order mark still decides.
TEST(TextLineReader, UnmarkedTextCanBeTakenAsUtf8) {
    OpenedMemory stray("\xe6\x99\xb4\xe5\xa4\xa9\n\xe9\x9b\xa8\xe5\xa4\xa9 \xe9\n");
    EXPECT_EQ(stray.source.DetectTextEncoding(), TextEncoding::Ansi);
    // Called after detection has already answered Ansi, so it has to replace a result that was
    // already found. The lone 0xE9 then becomes one U+FFFD and does not swallow the line feed
    // behind it.
    stray.source.TakeUnmarkedTextAsUtf8();
    EXPECT_EQ(stray.source.GetTextEncoding(), TextEncoding::Utf8);
    EXPECT_EQ(ReadLines(stray.source), (std::vector<std::u16string>{u"晴天", u"雨天 \ufffd"}));

    OpenedMemory marked(std::string("\xff\xfe" "a\0", 4));
    // Here the call comes before detection, and the mark still wins.
    marked.source.TakeUnmarkedTextAsUtf8();
    EXPECT_EQ(marked.source.GetTextEncoding(), TextEncoding::Utf16LE);
    EXPECT_EQ(ReadLines(marked.source), std::vector<std::u16string>{u"a"});
}

TEST(TextLineReader, GbkFileReadsThroughTheAnsiCodePage) {
    TempDir dir;
    const std::u16string path = Utf8ToWide(dir.Write("gbk.cue", "TITLE \"\xd6\xd0\xce\xc4\"\r\nREM x\r\n"));
    EXPECT_EQ(DetectFileTextEncoding(path), TextEncoding::Ansi);
    FileSource source;
    ASSERT_TRUE(source.Open(path));
    EXPECT_EQ(ReadLines(source), (std::vector<std::u16string>{u"TITLE \"\u4e2d\u6587\"", u"REM x"}));
    // A file that can't be opened is reported as Ansi, unlike an empty one, which has no encoding.
    EXPECT_EQ(DetectFileTextEncoding(Utf8ToWide(dir.File("missing"))), TextEncoding::Ansi);
}

// The cap counts bytes, not characters: a line of 3 * cap ASCII bytes gives cap units, while a
// UTF-16 line of cap letters, 2 * cap bytes long, gives cap / 2. The rest of a cut line is skipped
// up to its line feed, so the next read returns the following line and not the leftover.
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
