#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/services/ServiceState.h"
#include "core/text/TextConvert.h"
#include "online/lyrics/LyricDocument.h"
#include "tests/support/ExtractionGate.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"
#include "tests/support/ZipWriter.h"

// The bound on what is read of a lyric file: valid texts up to it load whole in every encoding
// (their encoding decided from all of their bytes), anything larger is refused unread, whether it
// is a real lyric one byte too long or a lyric's first line before a great deal of something
// else; and a load never holds the document's lock while it reads.
namespace {

constexpr std::int64_t kCap = LyricDocument::kMaxFileBytes;
const std::string kChinese = "\xe6\xad\x8c\xe8\xaf\x8d";  // 歌词 in UTF-8

// A lyric of numbered Chinese lines in UTF-8, about `bytes` long. The lines are long enough for a
// text at the bound to hold fewer stamps than a document keeps.
std::string LyricText(std::int64_t bytes) {
    std::string line;
    for (int i = 0; i < 8; ++i) line += kChinese;
    line += " " + std::string(200, '-') + " ";
    std::string text = "[ti:" + kChinese + "]\n";
    for (int i = 0; static_cast<std::int64_t>(text.size()) < bytes; ++i) {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "[%02d:%02d.%02d]", i / 6000 % 100, i / 100 % 60, i % 100);
        text += stamp + line + std::to_string(i) + "\n";
    }
    return text;
}

// The text in `encoding` as iconv writes it.
std::string Convert(const TempDir& dir, const std::string& utf8, const std::string& encoding) {
    const std::string in = dir.Write("in.txt", utf8);
    const std::string out = dir.File("out.txt");
    EXPECT_TRUE(
        RunToolChecked({"/bin/sh", "-c", "iconv -f UTF-8 -t " + encoding + " '" + in + "' > '" + out + "'"}));
    return ReadWholeFile(out);
}

// ASCII text in the encoding of a file iconv wrote (UTF-16 with its mark: little-endian here).
std::string Ascii(const std::string& text, bool wide) {
    if (!wide) return text;
    std::string out;
    for (char c : text) {
        out += c;
        out += '\0';
    }
    return out;
}

// The body in `encoding`, then a last stamped line of ASCII filled up to exactly `size` bytes
// (one less for UTF-16 when `size` is odd: its units come in pairs of bytes).
std::string LyricOfSize(const TempDir& dir, const std::string& encoding, std::int64_t size) {
    const bool wide = encoding == "UTF-16";
    // The body a little short of the size in that encoding, whose bytes per character differ.
    const std::string sample = LyricText(65536);
    const double ratio =
        static_cast<double>(Convert(dir, sample, encoding).size()) / static_cast<double>(sample.size());
    std::string bytes = Convert(
        dir, LyricText(static_cast<std::int64_t>(static_cast<double>(size - 1000) / ratio)), encoding);
    const std::string head = "[59:00.00]end ";
    std::int64_t fill = size - static_cast<std::int64_t>(bytes.size()) -
                        static_cast<std::int64_t>(Ascii(head + "\n", wide).size());
    if (wide) fill /= 2;
    bytes += Ascii(head + std::string(static_cast<std::size_t>(fill), 'x') + "\n", wide);
    return bytes;
}

std::string LastText(const LyricDocument& doc) {
    return doc.lines.empty() ? std::string() : WideToUtf8(doc.texts.at(doc.lines.back().textIndex));
}

TEST(LyricFileBounds, ValidLyricsUpToTheCapLoadWholeInEveryEncodingAndLargerOnesAreRefused) {
    TempDir dir;
    struct Case {
        const char* encoding;
        std::int64_t size;
        bool loads;
    };
    const Case cases[] = {
        {"UTF-8", kCap, true},        {"UTF-8", kCap + 1, false}, {"GB18030", kCap, true},
        {"GB18030", kCap + 1, false}, {"UTF-16", kCap / 2 * 2, true}, {"UTF-16", kCap / 2 * 2 + 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.encoding) + ", " + std::to_string(c.size) + " bytes");
        const std::string bytes = LyricOfSize(dir, c.encoding, c.size);
        ASSERT_EQ(static_cast<std::int64_t>(bytes.size()), c.size);
        const std::string path = dir.Write("song.lrc", bytes);
        LyricDocument doc;
        ASSERT_EQ(doc.LoadFile(Utf8ToWide(path), nullptr), c.loads);
        if (!c.loads) {
            EXPECT_TRUE(doc.lines.empty());
            EXPECT_TRUE(doc.sourcePath.empty());
            continue;
        }
        // Read whole, and in its own encoding: the Chinese of the title and of the last line
        // before the filler, and the filler's last line.
        EXPECT_EQ(WideToUtf8(doc.ti), kChinese);
        ASSERT_GE(doc.lines.size(), 2u);
        EXPECT_EQ(
            WideToUtf8(doc.texts.at(doc.lines[doc.lines.size() - 2].textIndex)).substr(0, kChinese.size()),
            kChinese);
        EXPECT_EQ(doc.lines.back().time, 59 * 60 * 1000);
        EXPECT_EQ(LastText(doc).back(), 'x');
    }
}

// A file with a lyric's first line and then a great deal of something else: refused at once by
// its size, without reading (or, in an archive, extracting) it; the document stays empty.
TEST(LyricFileBounds, ALyricsFirstLineBeforeJunkIsRefusedUnread) {
    TempDir dir;
    const std::string first = "[00:01.00]" + kChinese + "\n";
    const auto sparse = [&](const std::string& name, std::int64_t size) {
        const std::string path = dir.Write(name, first);
        const int fd = ::open(path.c_str(), O_WRONLY);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::ftruncate(fd, size), 0);  // zeros that take no room on disk
        ::close(fd);
        return path;
    };
    std::mt19937 random(7);
    std::string noise(1 << 20, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    const std::vector<std::string> files = {sparse("zeros256m.lrc", std::int64_t{256} << 20),
                                            sparse("zeros1g.lrc", std::int64_t{1} << 30),
                                            dir.Write("noise.lrc", first + noise)};
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        LyricDocument doc;
        EXPECT_FALSE(doc.LoadFile(Utf8ToWide(path), nullptr));
        EXPECT_TRUE(doc.lines.empty());
    }

    // In an archive beside the track: the member's size is read from the directory, nothing of
    // it is extracted. A lyric member within the bound still loads.
    const std::string zip = dir.Write(
        "album.zip",
        MakeZip({{"big.lrc", first + std::string(std::size_t{64} << 20, '\0')}, {"small.lrc", first}}));
    ASSERT_FALSE(zip.empty());
    const std::u16string package = Utf8ToWide(zip);
    LyricDocument doc;
    EXPECT_FALSE(doc.LoadFile(u"big.lrc", &package));
    EXPECT_TRUE(doc.lines.empty());
    ASSERT_TRUE(doc.LoadFile(u"small.lrc", &package));
    EXPECT_EQ(LastText(doc), kChinese);
}

// The document's lock is free while a load waits for its text (here a member whose extraction is
// held back, as a sleeping disk or a network share would hold a read): the drawing, which takes
// the lock, never waits for a read. The old lines are gone at once; the new ones come in one step.
TEST(LyricFileBounds, ALoadDoesNotHoldTheDocumentLockWhileItReads) {
    TempDir dir;
    // Several extraction chunks, so that the read must wait for the held-back ones.
    const std::string text = LyricText(8 * 65536);
    const std::string zip = dir.Write("album.zip", MakeZip({{"a.lrc", text}}));
    ASSERT_FALSE(zip.empty());
    const std::u16string package = Utf8ToWide(zip);

    LyricDocument doc;
    doc.ParseLine(u"[00:01]old");
    ASSERT_EQ(doc.lines.size(), 1u);
    std::atomic<bool> done{false};
    bool loaded = false;
    {
        ExtractionGate gate;
        std::thread load([&] {
            loaded = doc.LoadFile(u"a.lrc", &package);
            done = true;
        });
        const bool freeAndCleared = WaitUntil([&] {
            if (!doc.lock.TryAcquire()) return false;
            const bool cleared = doc.lines.empty();
            doc.lock.Release();
            return cleared;
        });
        EXPECT_TRUE(freeAndCleared);
        EXPECT_FALSE(done.load()) << "the load did not wait for its text";
        gate.Open();
        load.join();
    }
    ASSERT_TRUE(loaded);
    EXPECT_GT(doc.lines.size(), 1000u);
    EXPECT_EQ(doc.package, package);
}

// A stop of the program ends a load rather than waiting for the rest of its text.
TEST(LyricFileBounds, AStopEndsTheRead) {
    TempDir dir;
    const std::string path = dir.Write("a.lrc", LyricText(65536));
    LyricDocument doc;
    AbortMediaReads(true);
    EXPECT_FALSE(doc.LoadFile(Utf8ToWide(path), nullptr));
    AbortMediaReads(false);
    EXPECT_TRUE(doc.lines.empty());
    EXPECT_TRUE(doc.LoadFile(Utf8ToWide(path), nullptr));
}

}  // namespace
