#include <gtest/gtest.h>

#include "library/tags/Id3v2TextConvert.h"
#include "library/tags/Mp3TagParser.h"
#include "tests/library/TagBytes.h"
#include "tests/support/StreamOverBytes.h"

namespace {

Id3v2Data Parse(const std::string& tag, int expected = Mp3TagParser::kConsumed) {
    Id3v2Data data;
    std::size_t consumed = 0;
    EXPECT_EQ(Mp3TagParser::ParseBuffer(reinterpret_cast<const std::uint8_t*>(tag.data()), tag.size(),
                                        data, consumed),
              expected);
    Mp3TagParser::LinkFields(data);
    return data;
}

std::string Title(const Id3v2Data& data) {
    const std::string* title = data.LinkedText(data.title);
    return title ? *title : "<none>";
}

std::vector<std::string> TextIds(const Id3v2Data& data) {
    std::vector<std::string> ids;
    for (const Id3v2Text& entry : data.texts) ids.emplace_back(entry.id);
    return ids;
}

// Inserts a zero behind every 0xFF, as a writer that unsynchronises does.
std::string Unsynchronise(const std::string& bytes) {
    std::string out;
    for (char c : bytes) {
        out.push_back(c);
        if (static_cast<unsigned char>(c) == 0xFF) out.push_back(0);
    }
    return out;
}

const std::string kUtf16Le("\x01\xFF\xFE" "A\0\xFF\0" "\0\0", 9);  // "Aÿ" with a little-endian mark
const std::string kUtf16Be("\x01\xFE\xFF" "\0A\0\xFF" "\0\0", 9);  // the same, big-endian mark

TEST(Mp3TagParser, FrameSizesFollowEachVersion) {
    const std::string longTitle(199, 'x');  // frame size 200: a size byte above 127
    // Version 2.3: plain big-endian sizes.
    const std::string v3 = Id3v2Tag(3, 0, Id3v2TextFrame(3, "TIT2", longTitle) + Id3v2TextFrame(3, "TPE1", "Band"));
    Id3v2Data data = Parse(v3);
    EXPECT_EQ(Title(data), longTitle);
    EXPECT_EQ(*data.LinkedText(data.artist), "Band");

    // The same frame bytes in a 2.4 tag: the size byte 0xC8 is not syncsafe and ends the loop.
    const std::string v4 = Id3v2Tag(4, 0, Id3v2TextFrame(3, "TPE1", "Band") + Id3v2TextFrame(3, "TIT2", longTitle));
    data = Parse(v4);
    EXPECT_EQ(*data.LinkedText(data.artist), "Band");
    EXPECT_EQ(Title(data), "<none>");

    // Version 2.2: 3-character ids and sizes, promoted; TDA is TDAT; PIC and unknown ids skipped.
    const std::string v2 = Id3v2Tag(2, 0, Id3v2TextFrame(2, "TT2", "Two") + Id3v2Frame(2, "PIC", std::string(20, 'p')) +
                                              Id3v2TextFrame(2, "TDA", "0304") + Id3v2TextFrame(2, "XYZ", "?") +
                                              Id3v2TextFrame(2, "TP1", "Who"));
    data = Parse(v2);
    EXPECT_EQ(Title(data), "Two");
    EXPECT_EQ(TextIds(data), (std::vector<std::string>{"TIT2", "TDAT", "TPE1"}));
    EXPECT_TRUE(data.comments.empty());
}

TEST(Mp3TagParser, UndoesUnsynchronisationAndDataLengthIndicators) {
    // Version 2.3: the whole body was unsynchronised, frame headers included.
    const std::string frames = Id3v2Frame(3, "TIT2", kUtf16Le) + Id3v2TextFrame(3, "TALB", "After");
    Id3v2Data data = Parse(Id3v2Tag(3, 0x80, Unsynchronise(frames)));
    EXPECT_EQ(Title(data), "A\xC3\xBF");
    EXPECT_EQ(*data.LinkedText(data.album), "After");

    // Version 2.4: per frame (frame flag 0x02), with a data length indicator (0x01) in front.
    const std::string plain = kUtf16Le;
    const std::string framed = Syncsafe(static_cast<std::uint32_t>(plain.size())) + Unsynchronise(plain);
    data = Parse(Id3v2Tag(4, 0, Id3v2Frame(4, "TIT2", framed, 0x0003) + Id3v2TextFrame(4, "TALB", "After")));
    EXPECT_EQ(Title(data), "A\xC3\xBF");
    EXPECT_EQ(*data.LinkedText(data.album), "After");

    // Version 2.4 with the tag's flag: every frame is unsynchronised.
    data = Parse(Id3v2Tag(4, 0x80, Id3v2Frame(4, "TIT2", Unsynchronise(plain))));
    EXPECT_EQ(Title(data), "A\xC3\xBF");

    // A group identifier byte is not part of the text.
    data = Parse(Id3v2Tag(4, 0, Id3v2Frame(4, "TIT2", "\x07\x03Grouped", 0x0040)));
    EXPECT_EQ(Title(data), "Grouped");
}

TEST(Mp3TagParser, SkipsFramesItCannotRead) {
    struct Case {
        int version;
        std::uint16_t flags;
    } cases[] = {
        {3, 0x0080},  // 2.3 compressed
        {3, 0x0040},  // 2.3 encrypted
        {4, 0x0008},  // 2.4 compressed
        {4, 0x0004},  // 2.4 encrypted
        {4, 0x8000},  // undefined bit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " flags " << c.flags);
        const std::string tag = Id3v2Tag(c.version, 0, Id3v2Frame(c.version, "TIT2", "\x03x\x9C\x01\x02", c.flags) +
                                                          Id3v2TextFrame(c.version, "TIT2", "Readable"));
        EXPECT_EQ(Title(Parse(tag)), "Readable");
    }
    // Version 2.3's "discard when altered" status bits say nothing about reading.
    EXPECT_EQ(Title(Parse(Id3v2Tag(3, 0, Id3v2Frame(3, "TIT2", "\x03Kept", 0xC000)))), "Kept");
}

TEST(Mp3TagParser, DamagedSizesEndTheFramesAndKeepWhatCameBefore) {
    // A body shorter than a frame header.
    Id3v2Data data = Parse(Id3v2Tag(3, 0, "TIT2\x00"));
    EXPECT_TRUE(data.texts.empty());
    data = Parse(Id3v2Tag(3, 0, ""));
    EXPECT_TRUE(data.texts.empty());

    // A frame that claims more than the tag holds.
    std::string body = Id3v2TextFrame(3, "TPE1", "First") + "TIT2" + BigEndian(0x7FFFFFF0, 4) + std::string(2, '\0') + "\x03short";
    data = Parse(Id3v2Tag(3, 0, body));
    EXPECT_EQ(*data.LinkedText(data.artist), "First");
    EXPECT_EQ(Title(data), "<none>");

    // Padding (an id that is not upper-case letters and digits) ends the frames.
    data = Parse(Id3v2Tag(3, 0, Id3v2TextFrame(3, "TIT2", "T") + std::string(40, '\0') + Id3v2TextFrame(3, "TALB", "Lost")));
    EXPECT_EQ(data.texts.size(), 1u);

    // Extended headers whose size runs past the tag.
    Parse(Id3v2Tag(3, 0x40, BigEndian(1000, 4)), Mp3TagParser::kNotATag);
    Parse(Id3v2Tag(4, 0x40, Syncsafe(1000)), Mp3TagParser::kNotATag);
    Parse(Id3v2Tag(4, 0x40, "\x00\x00"), Mp3TagParser::kNotATag);

    // A header whose size bytes are not syncsafe, or whose version is 0xFF, is no tag.
    std::string broken = Id3v2Tag(3, 0, "");
    broken[6] = '\x80';
    Parse(broken, Mp3TagParser::kNotATag);
    broken = Id3v2Tag(3, 0, "");
    broken[3] = '\xFF';
    Parse(broken, Mp3TagParser::kNotATag);
}

TEST(Mp3TagParser, ExtendedHeadersAreSteppedOver) {
    // 2.3: the size excludes its own four bytes.
    const std::string v3 = Id3v2Tag(3, 0x40, BigEndian(6, 4) + std::string(6, '\0') + Id3v2TextFrame(3, "TIT2", "Three"));
    EXPECT_EQ(Title(Parse(v3)), "Three");
    // 2.4: a syncsafe size of the whole extended header.
    const std::string v4 = Id3v2Tag(4, 0x40, Syncsafe(6) + std::string("\x01\x00", 2) + Id3v2TextFrame(4, "TIT2", "Four"));
    EXPECT_EQ(Title(Parse(v4)), "Four");
}

TEST(Mp3TagParser, ConvertsEveryEncoding) {
    const std::string gbk("\xD6\xD0\xCE\xC4", 4);  // 中文 in GBK: not UTF-8
    struct Case {
        std::string frame;
        std::string utf8;
    } cases[] = {
        {std::string("\x00", 1) + gbk, "\xE4\xB8\xAD\xE6\x96\x87"},  // the legacy code page
        {kUtf16Le, "A\xC3\xBF"},
        {kUtf16Be, "A\xC3\xBF"},
        {std::string("\x02\0A\0\xFF", 5), "A\xC3\xBF"},  // big-endian without a mark
        {std::string("\x01" "A\0\xF5\xFF" "B\0", 7), "AB"},  // units above U+FFF0 are dropped
        {"\x03" "caf\xC3\xA9", "caf\xC3\xA9"},
        {std::string("\x03" "one\0two", 8), "one"},  // the first of several values
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Title(Parse(Id3v2Tag(3, 0, Id3v2Frame(3, "TIT2", c.frame)))), c.utf8);
    }
    // An unknown encoding leaves the text empty; the frame is still there.
    const Id3v2Data data = Parse(Id3v2Tag(3, 0, Id3v2Frame(3, "TIT2", "\x07text")));
    ASSERT_EQ(data.texts.size(), 1u);
    EXPECT_EQ(data.texts[0].text, "");
}

TEST(Mp3TagParser, LimitsAndListsOfTheOtherFrames) {
    // TXXX "LYRICS" with 9000 bytes of UTF-16: past the converter's limit, so the text is empty.
    std::string lyrics = std::string("\x01") + Utf16Le(u"LYRICS") + std::string("\xFF\xFE", 2);
    for (int i = 0; i < 4500; ++i) lyrics += std::string("a\0", 2);
    // COMM then APIC: the comment is the COMM text; the picture keeps its raw bytes.
    const std::string comm = std::string("\x03" "eng" "\0" "Nice", 9);
    const std::string apic = std::string("\x00image/png\0\x03\0\x89PNG", 17);
    const std::string body = Id3v2Frame(3, "TXXX", lyrics) + Id3v2Frame(3, "COMM", comm) + Id3v2Frame(3, "APIC", apic) +
                             Id3v2TextFrame(3, "TIT2", "First") + Id3v2TextFrame(3, "TIT2", "Second") +
                             Id3v2TextFrame(3, "TYER", "1999") + Id3v2TextFrame(3, "TYER", "2001") +
                             Id3v2Frame(3, "COMM", std::string("\x03" "eng" "desc", 8));  // no terminator: dropped
    const Id3v2Data data = Parse(Id3v2Tag(3, 0, body));
    ASSERT_EQ(data.extras.size(), 1u);
    EXPECT_EQ(data.extras[0].description, "LYRICS");
    EXPECT_EQ(data.extras[0].text, "");
    ASSERT_EQ(data.comments.size(), 2u);
    EXPECT_EQ(*data.LinkedComment(), "Nice");
    EXPECT_EQ(data.comments[1].text, apic);
    EXPECT_EQ(Title(data), "First");
    EXPECT_EQ(*data.LinkedText(data.year), "2001");

    // The last COMM without a description wins over a described one.
    const Id3v2Data comments = Parse(Id3v2Tag(3, 0, Id3v2Frame(3, "COMM", std::string("\x03" "eng" "\0" "plain", 10)) +
                                                        Id3v2Frame(3, "COMM", std::string("\x03" "eng" "d\0" "described", 15))));
    EXPECT_EQ(*comments.LinkedComment(), "plain");
}

TEST(Mp3TagParser, StreamStandsBehindEveryTag) {
    // Two tags in a row and the audio behind them; a tag the reader cannot read is skipped whole.
    const std::string first = Id3v2Tag(3, 0, Id3v2TextFrame(3, "TIT2", "One"));
    const std::string unreadable = Id3v2Tag(5, 0, std::string(30, 'z'));
    const std::string second = Id3v2Tag(4, 0, Id3v2TextFrame(4, "TPE1", "Two"));
    auto stream = StreamOverBytes(first + unreadable + second + "\xFF\xFB audio");
    Id3v2Data data;
    EXPECT_TRUE(Mp3TagParser::ParseTags(*stream, data));
    Mp3TagParser::LinkFields(data);
    EXPECT_EQ(Title(data), "One");
    EXPECT_EQ(*data.LinkedText(data.artist), "Two");
    EXPECT_EQ(stream->GetPosition(), static_cast<std::int64_t>(first.size() + unreadable.size() + second.size()));

    // A tag that claims far more than the stream holds: read what is there, allocate no more.
    std::string huge = Id3v2Tag(3, 0, Id3v2TextFrame(3, "TIT2", "Cut"));
    const std::string size = Syncsafe(0x0FFFFFFF);
    huge.replace(6, 4, size);
    stream = StreamOverBytes(huge);
    Id3v2Data cut;
    EXPECT_EQ(Mp3TagParser::ParseTag(*stream, cut), Mp3TagParser::kConsumed);
    Mp3TagParser::LinkFields(cut);
    EXPECT_EQ(Title(cut), "Cut");

    stream = StreamOverBytes("not a tag");
    EXPECT_EQ(Mp3TagParser::ParseTag(*stream, cut), Mp3TagParser::kNotATag);
    EXPECT_EQ(stream->GetPosition(), 0);
}

}  // namespace
