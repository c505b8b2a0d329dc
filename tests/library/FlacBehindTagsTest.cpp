// FLAC files as flac and metaflac write them, alone or behind ID3v2 tags as tag editors put them
// in front: the tag reader reads their comments and duration, and the player builds its FLAC
// decoder for each. "ID3" in a comment, and bytes that look like a whole tag header there, are no
// tag.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/io/FileSource.h"
#include "core/text/TextConvert.h"
#include "engine/decoders/CodecType.h"
#include "engine/decoders/DecoderFactory.h"
#include "engine/decoders/DecoderSlot.h"
#include "engine/decoders/StreamInfo.h"
#include "library/tags/Id3v2Header.h"
#include "library/tags/ReadTags.h"
#include "library/tags/TrackInfo.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"
#include "tests/support/WavWriter.h"

namespace {

// Builds a tag of 10 header bytes plus bodyBytes, and 10 more when flag 0x10 asks for a footer.
// bodyBytes must be at least 4, because the frame id is subtracted from it unsigned.
std::string Id3v2(std::uint8_t major, std::uint32_t bodyBytes, std::uint8_t flags = 0) {
    std::string tag = "ID3";
    tag += static_cast<char>(major);
    tag += '\0';
    tag += static_cast<char>(flags);
    // The size is stored as four 7-bit groups, high one first, so no size byte has its top bit
    // set. 500 becomes 00 00 03 74 in hex, as 3 * 128 + 116.
    for (int shift : {21, 14, 7, 0}) tag += static_cast<char>((bodyBytes >> shift) & 0x7F);
    tag += "TIT2";
    tag += std::string(bodyBytes - 4, '\0');  // a frame id, then what tag editors leave as padding
    // The footer repeats the seven bytes after "ID3" (version, flags and size) behind its own
    // mark. The stored size leaves it out, as it does the header.
    if (flags & 0x10) tag += "3DI" + tag.substr(3, 7);
    return tag;
}

// Each rejected row breaks one part of the header: the mark, version, revision, flags or a size
// byte. The flag rows show that the permitted bits depend on the version: 0x10 passes for v2.4 but
// not for v2.3.
TEST(Id3v2Header, TakesOnlyAWholeHeader) {
    const struct {
        const char* what;
        // Ten header bytes and the literal's terminator. The bytes contain zeros, so they can't be
        // handled as a C string.
        const char bytes[11];
        bool header;
    } cases[] = {
        {"v2.2", "ID3\x02\x00\x00\x00\x00\x01\x00", true},
        {"v2.3 unsynchronised", "ID3\x03\x00\x80\x00\x00\x01\x00", true},
        {"v2.4 with footer", "ID3\x04\x00\x10\x00\x00\x01\x00", true},
        {"revision 1", "ID3\x04\x01\x00\x00\x00\x01\x00", true},
        {"version 1", "ID3\x01\x00\x00\x00\x00\x01\x00", false},
        {"version 5", "ID3\x05\x00\x00\x00\x00\x01\x00", false},
        {"comment length behind ID3", "ID3\x0A\x00\x00\x00TIT", false},
        {"revision FF", "ID3\x03\xFF\x00\x00\x00\x01\x00", false},
        {"v2.2 extended-header bit", "ID3\x02\x00\x20\x00\x00\x01\x00", false},
        {"v2.3 footer bit", "ID3\x03\x00\x10\x00\x00\x01\x00", false},
        {"v2.4 low flag bit", "ID3\x04\x00\x01\x00\x00\x01\x00", false},
        {"size byte 0x80", "ID3\x03\x00\x00\x00\x80\x01\x00", false},
        {"lower case", "id3\x03\x00\x00\x00\x00\x01\x00", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsId3v2Header(reinterpret_cast<const std::uint8_t*>(c.bytes)), c.header) << c.what;
    }
    const std::string footer = Id3v2(4, 100, 0x10);
    // 10 header + 100 body + 10 footer = 120; the next check ties the same figure to the bytes
    // really built.
    EXPECT_EQ(Id3v2TagBytes(reinterpret_cast<const std::uint8_t*>(footer.data())), 120);
    EXPECT_EQ(static_cast<std::size_t>(Id3v2TagBytes(reinterpret_cast<const std::uint8_t*>(footer.data()))), footer.size());
}

class FlacBehindTags : public testing::Test {
protected:
    // Encodes the tone once for the whole suite. The outcome is kept in ok_, which each test
    // asserts before it uses plain.flac.
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TempDir>();
        WavOptions o;
        o.rate = 8000;
        o.channels = 1;
        // 8000 mono samples at 8000 Hz give the 1000 ms and 8000 frames that the tests expect.
        const std::string wav = dir_->Write("tone.wav", MakeWav(o, MakeSamples(o, 8000)));  // 1 s
        ok_ = RunToolChecked({"/usr/bin/flac", "-s", "-f", "--tag=TITLE=Flac", "--tag=ALBUM=Right", wav, "-o",
                              dir_->File("plain.flac")});
    }
    static void TearDownTestSuite() { dir_.reset(); }

    // The plain file with metaflac's further arguments (tags set on a copy).
    static std::string WithMetaflac(const std::string& name, const std::vector<std::string>& arguments) {
        // metaflac edits its file in place, so it gets a copy and plain.flac stays unchanged for
        // the other cases.
        const std::string path = dir_->Write(name, ReadWholeFile(dir_->File("plain.flac")));
        std::vector<std::string> args = {"/usr/bin/metaflac"};
        args.insert(args.end(), arguments.begin(), arguments.end());
        args.push_back(path);
        // A failed run gives an empty string, which the test's check for empty bytes reports under
        // the name of the case.
        return RunToolChecked(args) ? ReadWholeFile(path) : std::string();
    }

    static inline std::unique_ptr<TempDir> dir_;
    static inline bool ok_ = false;
};

TEST_F(FlacBehindTags, TagsAreReadAndTheFileDecodes) {
    ASSERT_TRUE(ok_);
    const std::string plain = ReadWholeFile(dir_->File("plain.flac"));
    ASSERT_FALSE(plain.empty());
    // Made ahead of the table because its bytes go behind a tag in the last case.
    const std::string c5 = WithMetaflac("c5.flac", {"--set-tag=COMMENT=ID3", "--set-tag=X=1"});
    const struct {
        const char* what;
        std::string bytes;
        // The sum of all that stands in front: 10 + 500 = 510, with 3000 zeros 3510; two tags make
        // 210 + 110 = 320; the footer case is 10 + 100 + 10 = 120, the last one 10 + 64 = 74.
        std::size_t tagBytes;  // in front of "fLaC"
    } cases[] = {
        {"plain", plain, 0},
        {"COMMENT=ID3", WithMetaflac("c1.flac", {"--set-tag=COMMENT=ID3"}), 0},
        {"ENCODEDBY=converted from ID3", WithMetaflac("c2.flac", {"--set-tag=ENCODEDBY=converted from ID3"}), 0},
        // "ID3", the next comment's length (3, 0, 0, 0) and "X=1": all ten bytes of a v2.3 header.
        {"a whole header inside the comments", WithMetaflac("c3.flac", {"--set-tag=COMMENT=ID3", "--set-tag=X=1"}), 0},
        {"ID3 in a padded comment block", WithMetaflac("c4.flac", {"--set-tag=COMMENT=ID3", "--add-padding=4096"}), 0},
        {"behind a v2.3 tag", Id3v2(3, 500) + plain, 510},
        {"behind a tag and zero padding", Id3v2(3, 500) + std::string(3000, '\0') + plain, 3510},
        {"behind two tags", Id3v2(3, 200) + Id3v2(4, 100) + plain, 320},
        {"behind a v2.4 tag with a footer", Id3v2(4, 100, 0x10) + plain, 120},
        {"behind a tag, with ID3 in a comment", Id3v2(3, 64) + c5, 74},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.bytes.empty()) << c.what;
        const std::string path = dir_->Write("case.flac", c.bytes);
        TrackInfo info;
        ReadTags(Utf8ToWide(path), u"", &info, nullptr);
        // The tags in front hold a TIT2 id followed only by zeros, so this title can come only
        // from the FLAC comments.
        EXPECT_EQ(WideToUtf8(info.title), "Flac") << c.what;
        EXPECT_EQ(WideToUtf8(info.album), "Right") << c.what;
        EXPECT_EQ(info.durationMs, 1000) << c.what;

        FileSource file;
        ASSERT_TRUE(file.Open(Utf8ToWide(path))) << c.what;
        StreamInfo streamInfo;
        // Declared after the file and the stream info it works with, so the slot is destroyed
        // before them.
        DecoderSlot slot;
        slot.info = &streamInfo;
        ASSERT_TRUE(CreateDecoder(&file, slot, CodecType::Flac)) << c.what;
        EXPECT_EQ(slot.codecType, CodecType::Flac) << c.what;
        EXPECT_EQ(slot.decoder->GetTotalFrames(), 8000u) << c.what;
        // The offset must land exactly on "fLaC": 0 for files with nothing in front, even where a
        // comment contains "ID3".
        EXPECT_EQ(streamInfo.dataOffset, static_cast<std::int64_t>(c.tagBytes)) << c.what;
    }
}

// What is no tag at the start does not hide the audio behind it, nor make "fLaC" further on count.
TEST_F(FlacBehindTags, BytesInFrontThatAreNoTagAreNotPassed) {
    ASSERT_TRUE(ok_);
    const std::string plain = ReadWholeFile(dir_->File("plain.flac"));
    // In the first case a valid tag starts at byte 10 and "fLaC" at byte 120, yet neither may be
    // searched for. The second has the right mark and version but flag bit 0x01, and its size
    // bytes 7F 7F would claim 127 * 128 + 127 = 16383 bytes. Its length of 10 is passed explicitly
    // because the literal contains zeros.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"junk, then a tag", std::string(10, 'x') + Id3v2(3, 100) + plain},
        {"a broken header claiming the file", std::string("ID3\x03\x00\x01\x00\x00\x7F\x7F", 10) + plain},
    };
    for (const auto& c : cases) {
        const std::string path = dir_->Write("no.flac", c.bytes);
        TrackInfo info;
        ReadTags(Utf8ToWide(path), u"", &info, nullptr);
        // The empty title and the duration of -1 show that nothing was taken from the comments or
        // the stream further on.
        EXPECT_TRUE(info.title.empty()) << c.what;
        EXPECT_EQ(info.durationMs, -1) << c.what;
        FileSource file;
        ASSERT_TRUE(file.Open(Utf8ToWide(path))) << c.what;
        StreamInfo streamInfo;
        DecoderSlot slot;
        slot.info = &streamInfo;
        // The file itself opens, so the refusal comes from the decoder's creation, and the data
        // offset must still be 0 afterwards.
        EXPECT_FALSE(CreateDecoder(&file, slot, CodecType::Flac)) << c.what;
        EXPECT_EQ(streamInfo.dataOffset, 0) << c.what;
    }
}

}  // namespace
