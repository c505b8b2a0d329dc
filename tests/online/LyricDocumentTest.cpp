#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/TextConvert.h"
#include "online/lyrics/LyricDocument.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"
#include "tests/support/ZipWriter.h"

namespace {

// The document's lines as "time=text", in their order.
std::vector<std::string> Lines(const LyricDocument& doc) {
    std::vector<std::string> out;
    for (const LyricLine& line : doc.lines) {
        out.push_back(std::to_string(line.time) + "=" + WideToUtf8(doc.texts.at(line.textIndex)));
    }
    return out;
}

// The text's UTF-16 code units as bytes, in either order.
std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
    std::string out;
    for (char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

bool Load(LyricDocument& doc, const TempDir& dir, const std::string& name, const std::string& bytes) {
    return doc.LoadFile(Utf8ToWide(dir.Write(name, bytes)), nullptr);
}

TEST(LyricDocument, ParsesTimeStampsAndTheTextsTheyShare) {
    struct Case {
        const char* line;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"[00:12.34]text", {"12340=text"}},
        {"[01:02:5]x", {"62500=x"}},               // the second colon starts the fraction, in tenths
        {"[00:01.2345]x", {"1234=x"}},             // a fourth fraction digit counts nothing
        {"[1.5]x", {"60500=x"}},                   // a dot moves from minutes to the fraction
        {"[00:1x.00]text", {}},                    // a malformed stamp adds neither line nor text
        {"[00:1x.00][00:02]rest", {"2000=rest"}},  // ... and the rest of the line still counts
        {"[00:03.00]abc[:]def[00:04.00]", {"3000=def[00:04.00]"}},  // [:] ends the scan
        {"[00:01]hello[world", {"1000=hello"}},                     // a blanked "[" ends the text
        {"[00:01]a[note]b", {"1000=b"}},         // an unknown tag is skipped, its "]" still closes
        {"[00:01] spaced ", {"1000= spaced "}},  // untrimmed
        {"[00:01][]x", {"1000=x"}},              // an empty tag is ignored
        {"plain ] text [", {}},
        {"[99999999999:00]x", {"2147483647=x"}},  // minutes saturate
    };
    for (const Case& c : cases) {
        LyricDocument doc;
        doc.ParseLine(Utf8ToWide(c.line));
        doc.SortLines();
        EXPECT_EQ(Lines(doc), c.lines) << c.line;
        EXPECT_EQ(doc.texts.size(), c.lines.empty() ? 0u : 1u) << c.line;
    }

    LyricDocument doc;
    doc.ParseLine(u"[00:01][00:05]same");
    ASSERT_EQ(doc.lines.size(), 2u);
    EXPECT_EQ(doc.texts.size(), 1u);
    EXPECT_EQ(doc.lines[0].textIndex, 0);
    EXPECT_EQ(doc.lines[1].textIndex, 0);
    EXPECT_EQ(doc.lines[1].width, -1);
}

TEST(LyricDocument, ReadsHeaderTagsAndTheOffset) {
    struct Case {
        const char* tag;
        std::int32_t offset;
    };
    const Case offsets[] = {
        {"[offset:-+500]", 500}, {"[offset:+-500]", -500}, {"[offset:5a0]", 50},
        {"[OFFSET:-20]", -20},   {"[offset:]", 0},         {"[offset:-99999999999999]", -2147483647},
    };
    for (const Case& c : offsets) {
        LyricDocument doc;
        doc.lrcOffset = 7;
        doc.ParseLine(Utf8ToWide(c.tag));
        EXPECT_EQ(doc.lrcOffset, c.offset) << c.tag;
        EXPECT_TRUE(doc.lines.empty());
    }

    LyricDocument doc;
    doc.ParseLine(u"[ar: Name \t]");
    EXPECT_EQ(doc.ar, u"Name");
    doc.ParseLine(u"[AR:Other][Ti:Song][al:Album][bY:Me]");
    EXPECT_EQ(doc.ar, u"Other");
    EXPECT_EQ(doc.ti, u"Song");
    EXPECT_EQ(doc.al, u"Album");
    EXPECT_EQ(doc.by, u"Me");
    EXPECT_TRUE(doc.texts.empty());  // tags alone are no timed line
}

TEST(LyricDocument, OrdersLinesByTimeKeepingTheExchangeOrderOfEqualTimes) {
    TempDir dir;
    LyricDocument doc;
    ASSERT_TRUE(Load(doc, dir, "a.lrc", "[00:20]d\n[00:10]b1\n[00:10]b2\n[00:05]a\n"));
    EXPECT_EQ(Lines(doc), (std::vector<std::string>{"5000=a", "10000=b2", "10000=b1", "20000=d"}));
    // The exchange sort's own order of equal times, worked by hand: at the first position b1 and
    // then a move in front, leaving d, b2, b1 behind; b2 then takes the second position.
}

TEST(LyricDocument, LoadsOnlyLrcFilesThatOpen) {
    TempDir dir;
    LyricDocument doc;
    ASSERT_TRUE(Load(doc, dir, "x.LRC", "[ti:T]\n[00:01]one\r\n"));
    EXPECT_EQ(Lines(doc), std::vector<std::string>{"1000=one"});  // the carriage return is dropped
    EXPECT_EQ(doc.sourcePath, Utf8ToWide(dir.File("x.LRC")));

    // A failed load leaves the document empty; the header tags of the last text stay.
    EXPECT_FALSE(Load(doc, dir, "x.txt", "[00:01]one\n"));
    EXPECT_TRUE(doc.lines.empty());
    EXPECT_TRUE(doc.sourcePath.empty());
    EXPECT_EQ(doc.ti, u"T");
    EXPECT_FALSE(doc.LoadFile(Utf8ToWide(dir.File("missing.lrc")), nullptr));
    EXPECT_TRUE(doc.texts.empty());

    // A text without a time stamp loads.
    EXPECT_TRUE(Load(doc, dir, "empty.lrc", ""));
    EXPECT_TRUE(Load(doc, dir, "plain.lrc", "just words\n"));
    EXPECT_TRUE(doc.lines.empty());
}

TEST(LyricDocument, ReadsChineseTextInEachEncodingWithoutASetting) {
    const std::string line = "[00:01.50]\xe4\xb8\xad\xe6\x96\x87";  // 中文 in UTF-8
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"utf8.lrc", line + "\n"},
        {"bom8.lrc", "\xef\xbb\xbf" + line + "\n"},
        {"gb.lrc", std::string("[00:01.50]\xd6\xd0\xce\xc4\n")},  // GB18030, no mark
        {"le.lrc", Utf16Bytes(u"\ufeff[00:01.50]\u4e2d\u6587\n", false)},
        {"be.lrc", Utf16Bytes(u"\ufeff[00:01.50]\u4e2d\u6587\n", true)},
    };
    TempDir dir;
    for (const Case& c : cases) {
        LyricDocument doc;
        ASSERT_TRUE(Load(doc, dir, c.name, c.bytes)) << c.name;
        EXPECT_EQ(Lines(doc), std::vector<std::string>{"1500=" + std::string("\xe4\xb8\xad\xe6\x96\x87")})
            << c.name;
    }
}

TEST(LyricDocument, LoadsAMemberOfTheArchiveBesideTheTrack) {
    TempDir dir;
    const std::string zip = dir.Write("album.zip", MakeZip({{"a.lrc", "[00:02]two\n[00:01]one\n"}}));
    ASSERT_FALSE(zip.empty());
    const std::u16string package = Utf8ToWide(zip);
    LyricDocument doc;
    ASSERT_TRUE(doc.LoadFile(u"a.lrc", &package));
    EXPECT_EQ(Lines(doc), (std::vector<std::string>{"1000=one", "2000=two"}));
    EXPECT_EQ(doc.package, package);
    EXPECT_FALSE(doc.LoadFile(u"b.lrc", &package));
    EXPECT_TRUE(doc.package.empty());
}

TEST(LyricDocument, KeepsAtMostTheStampCap) {
    std::string text;
    for (std::size_t i = 0; i < LyricDocument::kMaxLines + 10; ++i)
        text += "[00:00." + std::to_string(i % 1000) + "]l\n";
    text += "[00:09][00:08]over\n";
    TempDir dir;
    LyricDocument doc;
    ASSERT_TRUE(Load(doc, dir, "big.lrc", text));
    EXPECT_EQ(doc.lines.size(), LyricDocument::kMaxLines);
    EXPECT_EQ(doc.texts.size(), LyricDocument::kMaxLines);  // no text without a line pointing at it
    for (const LyricLine& line : doc.lines)
        ASSERT_LT(static_cast<std::size_t>(line.textIndex), doc.texts.size());
}

TEST(LyricDocument, FindsTheCurrentLineAndWhereEachLineEnds) {
    LyricDocument doc;
    doc.ParseLine(u"[00:01]a");
    doc.ParseLine(u"[00:04]b");
    doc.SortLines();
    struct Case {
        std::int32_t ms;
        int line;
    };
    for (const Case c :
         {Case{0, -1}, Case{999, -1}, Case{1000, 0}, Case{3999, 0}, Case{4000, 1}, Case{99999, 1}}) {
        EXPECT_EQ(doc.LineAt(c.ms), c.line) << c.ms;
    }
    EXPECT_EQ(doc.LineEnd(0), 4000);
    EXPECT_EQ(doc.LineEnd(1), 4000 + LyricDocument::kUnknownLastLineMs);  // duration unknown
    doc.trackDuration = 30000;
    EXPECT_EQ(doc.LineEnd(1), 30000);
    doc.trackDuration = 3000;  // a duration before the line's start counts as unknown
    EXPECT_EQ(doc.LineEnd(1), 14000);
    doc.ParseLine(u"[35791:23.647]end");  // the largest time: no overflow past it
    doc.SortLines();
    EXPECT_EQ(doc.LineEnd(2), 2147483647);
}

TEST(LyricDocument, TheProbeShowsTheDocumentAndTheLineAtATime) {
    TempDir dir;
    const std::string file =
        dir.Write("s.lrc", "[ti: Song ]\n[offset:-250]\n[00:03]b\n[00:01]\xe4\xb8\xad\n");
    const Json::Value out = RunProbeJson(dir, {"lrc", file, "--at", "3500"});
    EXPECT_EQ(out["ti"].asString(), "Song");
    EXPECT_EQ(out["offset"].asInt(), -250);
    ASSERT_EQ(out["lines"].size(), 2u);
    EXPECT_EQ(out["lines"][0]["time"].asInt(), 1000);
    EXPECT_EQ(out["lines"][0]["end"].asInt(), 3000);
    EXPECT_EQ(out["lines"][0]["text"].asString(), "\xe4\xb8\xad");
    EXPECT_EQ(out["lines"][1]["end"].asInt(), 13000);
    EXPECT_EQ(out["current"].asInt(), 1);
    EXPECT_EQ(out["currentText"].asString(), "b");

    EXPECT_EQ(RunProbeJson(dir, {"lrc", file, "--at", "10"})["current"].asInt(), -1);
    RunProbeJson(dir, {"lrc", file, "--at", "soon"}, 1);
    RunProbeJson(dir, {"lrc", dir.Write("s.txt", "[00:01]x\n")}, 1);
}

}  // namespace
