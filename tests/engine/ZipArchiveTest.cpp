#include <gtest/gtest.h>

#include "core/text/TextConvert.h"
#include "engine/input/LocalStream.h"
#include "engine/input/ZipArchive.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipWriter.h"

namespace {

TEST(ZipMemberNames, AreCleaned) {
    const struct {
        const char16_t* stored;
        const char16_t* cleaned;
    } cases[] = {
        {u"..\\..\\music\\a.mp3", u"music\\a.mp3"},
        {u"/a/../b.mp3", u"b.mp3"},
        {u"C:\\music\\a.mp3", u"music\\a.mp3"},
        {u"\\\\server/x.wav", u"server/x.wav"},
        {u"d:/e:/f.wav", u"f.wav"},
        {u"a\\..\\b/../c.flac", u"c.flac"},
        {u"a/..b/c.wav", u"a/..b/c.wav"},
        {u"plain.wav", u"plain.wav"},
    };
    for (const auto& c : cases) EXPECT_EQ(CleanZipMemberName(c.stored), c.cleaned);

    EXPECT_EQ(CleanZipMemberName(std::u16string(300, u'n')).size(), kZipMaxNameUnits);
    std::u16string pairAtCut(kZipMaxNameUnits - 1, u'n');
    pairAtCut += u"\U0001F3B5tail";  // a surrogate pair across the cut
    EXPECT_EQ(CleanZipMemberName(pairAtCut), std::u16string(kZipMaxNameUnits - 1, u'n'));
}

class ZipArchiveFile : public ::testing::Test {
protected:
    std::u16string Write(const std::string& bytes) { return Utf8ToWide(dir_.Write("t.zip", bytes)); }
    TempDir dir_;
};

// Names read right whichever encoding the archive used, and are found without case and
// whichever separator was asked for.
TEST_F(ZipArchiveFile, ListsAndFindsMembers) {
    const std::string gbName = "\xD2\xF4\xC0\xD6/\xB8\xE8.wav";  // 音乐/歌.wav in GB18030
    const std::u16string path = Write(MakeZip({
        {"..\\..\\music\\a.mp3", "first", true},
        {gbName, "gb18030 name", false},
        {"\xE9\x9F\xB3\xE4\xB9\x90/\xE6\xAD\x8C" "2.wav", "utf-8 name", true, true},
        {"Album/Track.WAV", std::string(100000, 'z'), true},
    }));
    auto archive = ZipOpen(path);
    ASSERT_TRUE(archive);
    ZipEntry entry;
    ASSERT_EQ(ZipGetEntry(archive.get(), entry, -1), kZipOk);
    EXPECT_EQ(entry.index, 4);

    ASSERT_EQ(ZipGetEntry(archive.get(), entry, 0), kZipOk);
    EXPECT_EQ(entry.name, u"music\\a.mp3");
    ASSERT_EQ(ZipGetEntry(archive.get(), entry, 1), kZipOk);
    EXPECT_EQ(entry.name, u"音乐/歌.wav");
    EXPECT_FALSE(entry.utf8Name);
    ASSERT_EQ(ZipGetEntry(archive.get(), entry, 2), kZipOk);
    EXPECT_EQ(entry.name, u"音乐/歌2.wav");
    EXPECT_TRUE(entry.utf8Name);
    ASSERT_EQ(ZipGetEntry(archive.get(), entry, 0), kZipOk);  // stepping back to an earlier member
    EXPECT_EQ(entry.name, u"music\\a.mp3");
    EXPECT_EQ(ZipGetEntry(archive.get(), entry, 4), kZipNotFound);

    std::int32_t index = -2;
    EXPECT_EQ(ZipFindEntry(archive.get(), u"MUSIC/A.mp3", index, entry), kZipOk);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(ZipFindEntry(archive.get(), u"..\\..\\music\\a.mp3", index, entry), kZipOk);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(ZipFindEntry(archive.get(), u"album\\track.wav", index, entry), kZipOk);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(entry.uncompressedSize, 100000u);
    EXPECT_LT(entry.compressedSize, 1000u);
    EXPECT_EQ(ZipFindEntry(archive.get(), u"音乐/歌.wav", index, entry), kZipOk);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(ZipFindEntry(archive.get(), u"missing.wav", index, entry), kZipNotFound);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(entry.index, -1);
    EXPECT_EQ(ZipLastResult(), kZipNotFound);
}

// An archive as Info-ZIP 3.0 writes it on Linux (zip -D t.zip 专辑/无标签曲目.wav 专辑/无标签曲目.lrc):
// UTF-8 names without the UTF-8 flag, its time and owner extra fields, the .wav deflated.
const char kInfoZipArchive[] =
    "\x50\x4b\x03\x04\x14\x00\x00\x00\x08\x00\x00\x00\x21\x58\x29\xdb\x18\xd1\x10\x00\x00\x00\x1e\x00\x00\x00\x1a\x00\x1c\x00\xe4\xb8"
    "\x93\xe8\xbe\x91\x2f\xe6\x97\xa0\xe6\xa0\x87\xe7\xad\xbe\xe6\x9b\xb2\xe7\x9b\xae\x2e\x77\x61\x76\x55\x54\x09\x00\x03\x80\x00\x92"
    "\x65\xce\xd5\x23\x6b\x75\x78\x0b\x00\x01\x04\x00\x00\x00\x00\x04\x00\x00\x00\x00\x2b\x4f\x2c\x4b\x55\x48\x49\x2c\x49\x54\x28\xc7"
    "\x64\x71\x01\x00\x50\x4b\x03\x04\x0a\x00\x00\x00\x00\x00\x00\x00\x21\x58\x70\xeb\x42\x1c\x0b\x00\x00\x00\x0b\x00\x00\x00\x1a\x00"
    "\x1c\x00\xe4\xb8\x93\xe8\xbe\x91\x2f\xe6\x97\xa0\xe6\xa0\x87\xe7\xad\xbe\xe6\x9b\xb2\xe7\x9b\xae\x2e\x6c\x72\x63\x55\x54\x09\x00"
    "\x03\x80\x00\x92\x65\xce\xd5\x23\x6b\x75\x78\x0b\x00\x01\x04\x00\x00\x00\x00\x04\x00\x00\x00\x00\x5b\x30\x30\x3a\x30\x31\x5d\x6f"
    "\x6e\x65\x0a\x50\x4b\x01\x02\x1e\x03\x14\x00\x00\x00\x08\x00\x00\x00\x21\x58\x29\xdb\x18\xd1\x10\x00\x00\x00\x1e\x00\x00\x00\x1a"
    "\x00\x18\x00\x00\x00\x00\x00\x01\x00\x00\x00\xa4\x81\x00\x00\x00\x00\xe4\xb8\x93\xe8\xbe\x91\x2f\xe6\x97\xa0\xe6\xa0\x87\xe7\xad"
    "\xbe\xe6\x9b\xb2\xe7\x9b\xae\x2e\x77\x61\x76\x55\x54\x05\x00\x03\x80\x00\x92\x65\x75\x78\x0b\x00\x01\x04\x00\x00\x00\x00\x04\x00"
    "\x00\x00\x00\x50\x4b\x01\x02\x1e\x03\x0a\x00\x00\x00\x00\x00\x00\x00\x21\x58\x70\xeb\x42\x1c\x0b\x00\x00\x00\x0b\x00\x00\x00\x1a"
    "\x00\x18\x00\x00\x00\x00\x00\x01\x00\x00\x00\xa4\x81\x64\x00\x00\x00\xe4\xb8\x93\xe8\xbe\x91\x2f\xe6\x97\xa0\xe6\xa0\x87\xe7\xad"
    "\xbe\xe6\x9b\xb2\xe7\x9b\xae\x2e\x6c\x72\x63\x55\x54\x05\x00\x03\x80\x00\x92\x65\x75\x78\x0b\x00\x01\x04\x00\x00\x00\x00\x04\x00"
    "\x00\x00\x00\x50\x4b\x05\x06\x00\x00\x00\x00\x02\x00\x02\x00\xc0\x00\x00\x00\xc3\x00\x00\x00\x00\x00";

// Names without the UTF-8 flag are UTF-8 from a Unix host (Info-ZIP) and the legacy code page
// from a Windows one; with the flag they are UTF-8. Each kind lists its real names, and each
// member opens by the name it is listed with.
TEST_F(ZipArchiveFile, NamesReadAsTheirToolWroteThemAndOpenByThem) {
    const std::string wavData = "wave data wave data wave data\n";
    const std::string lrcData = "[00:01]one\n";
    const std::string utf8Folder = "\xE4\xB8\x93\xE8\xBE\x91/\xE6\x97\xA0\xE6\xA0\x87\xE7\xAD\xBE\xE6\x9B\xB2\xE7\x9B\xAE";
    const std::string gbFolder = "\xD7\xA8\xBC\xAD/\xCE\xDE\xB1\xEA\xC7\xA9\xC7\xFA\xC4\xBF";
    const struct {
        const char* what;
        std::string archive;
    } cases[] = {
        {"info-zip", std::string(kInfoZipArchive, sizeof kInfoZipArchive - 1)},
        {"windows", MakeZip({{gbFolder + ".wav", wavData, true}, {gbFolder + ".lrc", lrcData, false}})},
        {"flagged", MakeZip({{utf8Folder + ".wav", wavData, true, true}, {utf8Folder + ".lrc", lrcData, false, true}})},
    };
    const std::u16string names[] = {u"专辑/无标签曲目.wav", u"专辑/无标签曲目.lrc"};
    const std::string* data[] = {&wavData, &lrcData};
    for (const auto& c : cases) {
        const std::u16string path = Utf8ToWide(dir_.Write(std::string(c.what) + ".zip", c.archive));
        auto archive = ZipOpen(path);
        ASSERT_TRUE(archive) << c.what;
        ZipEntry entry;
        ASSERT_EQ(ZipGetEntry(archive.get(), entry, -1), kZipOk);
        ASSERT_EQ(entry.index, 2) << c.what;
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(ZipGetEntry(archive.get(), entry, i), kZipOk) << c.what;
            EXPECT_EQ(WideToUtf8(entry.name), WideToUtf8(names[i])) << c.what;
            LocalStream member;
            ASSERT_TRUE(member.Open(entry.name, path)) << c.what << " " << i << ": " << member.OpenError();
            std::string got(data[i]->size() + 1, '\0');
            got.resize(static_cast<std::size_t>(member.ReadFully(got.data(), static_cast<std::int64_t>(got.size()))));
            EXPECT_EQ(got, *data[i]) << c.what << " " << i;
        }
    }
}

// Lists saved while flagless UTF-8 names were read in the legacy code page hold that reading:
// the member (as Info-ZIP writes it on Linux) still opens by it.
TEST_F(ZipArchiveFile, AFlaglessUtf8MemberStillOpensByItsLegacyReading) {
    const std::string utf8Name = "\xE6\x97\xA0\xE6\xA0\x87.wav";  // 无标.wav
    const std::u16string legacy = CleanZipMemberName(AnsiToWide(utf8Name));
    const std::string legacyBytes = WideToUtf8(legacy);
    ASSERT_NE(legacyBytes, utf8Name);
    const std::u16string path = Write(MakeZip({{utf8Name, "utf8 member", false, false, 3}}));
    LocalStream member;
    ASSERT_TRUE(member.Open(legacy, path)) << member.OpenError();
    std::string got(32, '\0');
    got.resize(static_cast<std::size_t>(member.ReadFully(got.data(), static_cast<std::int64_t>(got.size()))));
    EXPECT_EQ(got, "utf8 member");

    auto archive = ZipOpen(path);
    ASSERT_TRUE(archive);
    ZipEntry entry;
    ASSERT_EQ(ZipGetEntry(archive.get(), entry, 0), kZipOk);
    EXPECT_EQ(WideToUtf8(entry.name), "无标.wav");
    EXPECT_EQ(entry.earlierNames, std::vector<std::u16string>{legacy});
}

// Whole UTF-8 decides: a flagless name with a byte that cannot be UTF-8 is read in the legacy
// code page even where most of it would pass as UTF-8.
TEST_F(ZipArchiveFile, APartlyUtf8NameWithoutTheFlagIsTheLegacyCodePage) {
    // "\xC3\xA9" alone would be é in UTF-8; "\xC4\xE3" is 你 in GB18030, and no UTF-8.
    auto archive = ZipOpen(Write(MakeZip({{"\xC3\xA9\xC4\xE3.wav", "x", false}})));
    ASSERT_TRUE(archive);
    ZipEntry entry;
    ASSERT_EQ(ZipGetEntry(archive.get(), entry, 0), kZipOk);
    EXPECT_EQ(WideToUtf8(entry.name), "茅你.wav");
}

TEST_F(ZipArchiveFile, UnzipsInPieces) {
    std::string data(150000, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 131) ^ (i >> 7));
    auto archive = ZipOpen(Write(MakeZip({{"a.wav", "small", true}, {"b.wav", data, true}})));
    ASSERT_TRUE(archive);
    std::string out(data.size(), '\0');
    std::uint32_t produced = 0;
    EXPECT_EQ(ZipUnzipToMemory(archive.get(), 1, reinterpret_cast<std::uint8_t*>(out.data()), 65536, produced), kZipMoreData);
    EXPECT_EQ(produced, 65536u);
    EXPECT_EQ(ZipUnzipToMemory(archive.get(), 1, reinterpret_cast<std::uint8_t*>(out.data()) + 65536, 65536, produced),
              kZipMoreData);
    EXPECT_EQ(ZipUnzipToMemory(archive.get(), 1, reinterpret_cast<std::uint8_t*>(out.data()) + 131072, 150000 - 131072,
                               produced),
              kZipOk);
    EXPECT_EQ(produced, 150000u - 131072u);
    EXPECT_EQ(out, data);

    // Another member closes the open one; back to the first member works.
    char small[5];
    EXPECT_EQ(ZipUnzipToMemory(archive.get(), 0, reinterpret_cast<std::uint8_t*>(small), 5, produced), kZipOk);
    EXPECT_EQ(std::string(small, 5), "small");
}

TEST_F(ZipArchiveFile, ReportsDamage) {
    const std::string data(5000, 'd');
    std::string zip = MakeZip({{"a.wav", data, false}, {"b.wav", data, true}});

    std::string locked = zip;
    ASSERT_TRUE(EditZipMember(locked, 1, {.orFlags = 0x0001}));
    auto archive = ZipOpen(Write(locked));
    ASSERT_TRUE(archive);
    std::string out(data.size(), '\0');
    std::uint32_t produced = 0;
    EXPECT_EQ(ZipUnzipToMemory(archive.get(), 1, reinterpret_cast<std::uint8_t*>(out.data()), 5000, produced),
              kZipPasswordRequired);

    std::string badCrc = zip;
    ASSERT_TRUE(EditZipMember(badCrc, 0, {.crc = 0x12345678}));
    archive = ZipOpen(Write(badCrc));
    ASSERT_TRUE(archive);
    EXPECT_EQ(ZipUnzipToMemory(archive.get(), 0, reinterpret_cast<std::uint8_t*>(out.data()), 5000, produced), kZipCorrupt);

    std::string badDeflate = zip;
    const std::int64_t at = ZipMemberDataOffset(badDeflate, 1);
    ASSERT_GT(at, 0);
    badDeflate[at] = '\xFF';  // a reserved block type
    archive = ZipOpen(Write(badDeflate));
    ASSERT_TRUE(archive);
    EXPECT_EQ(ZipUnzipToMemory(archive.get(), 1, reinterpret_cast<std::uint8_t*>(out.data()), 5000, produced),
              kZipInflateError);

    EXPECT_FALSE(ZipOpen(Write("PK\x03\x04 this is no archive")));
    EXPECT_EQ(ZipLastResult(), kZipCorrupt);
    EXPECT_FALSE(ZipOpen(Utf8ToWide(dir_.File("missing.zip"))));
    EXPECT_EQ(ZipLastResult(), kZipArchiveNotFound);
    EXPECT_EQ(ZipGetEntry(nullptr, *std::make_unique<ZipEntry>(), 0), kZipBadArguments);
}

}  // namespace

namespace {

std::string ManyName(int i) { return "disc" + std::to_string(i % 8) + "/Track " + std::to_string(i) + ".wav"; }

}  // namespace

// An archive of 8,000 members: every member is listed in order and found by its name (without
// case, with either separator), and its own data comes out; the directory is read once and kept
// for later opens of the same file, until the file changes.
TEST_F(ZipArchiveFile, EightThousandMembersListAndResolve) {
    constexpr int kMembers = 8000;
    std::vector<ZipMemberSpec> members;
    for (int i = 0; i < kMembers; ++i) members.push_back({ManyName(i), "data of " + std::to_string(i), i % 2 == 0});
    const std::u16string path = Write(MakeZip(members));

    ZipArchivePtr listing = ZipOpen(path);
    ASSERT_TRUE(listing);
    ZipEntry entry;
    ASSERT_EQ(ZipGetEntry(listing.get(), entry, -1), kZipOk);
    ASSERT_EQ(entry.index, kMembers);
    for (int i = 0; i < kMembers; ++i) {
        ASSERT_EQ(ZipGetEntry(listing.get(), entry, i), kZipOk);
        ASSERT_EQ(entry.name, Utf8ToWide(ManyName(i)));
    }
    // Each member opened on an archive of its own, as the tag reading of a list fill does, from
    // the end of the directory back.
    for (int i = kMembers - 1; i >= 0; i -= 7) {
        ZipArchivePtr archive = ZipOpen(path);
        ASSERT_TRUE(archive);
        std::u16string asked = Utf8ToWide(ManyName(i));
        for (char16_t& c : asked) {
            if (c == u'/') c = u'\\';
            if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
        }
        std::int32_t index = -1;
        ASSERT_EQ(ZipFindEntry(archive.get(), asked, index, entry), kZipOk) << i;
        ASSERT_EQ(index, i);
        const std::string expected = "data of " + std::to_string(i);
        ASSERT_EQ(entry.uncompressedSize, expected.size());
        std::string data(expected.size(), '\0');
        std::uint32_t produced = 0;
        ASSERT_EQ(ZipUnzipToMemory(archive.get(), index, reinterpret_cast<std::uint8_t*>(data.data()),
                                   static_cast<std::uint32_t>(data.size()), produced),
                  kZipOk);
        ASSERT_EQ(data, expected);
    }
    std::int32_t index = 0;
    EXPECT_EQ(ZipFindEntry(listing.get(), u"disc0/Track 8000.wav", index, entry), kZipNotFound);
    EXPECT_EQ(index, -1);

    // The same path written again with other members: nothing of the old directory is used.
    const std::u16string again = Write(MakeZip({{"other.wav", "new", false}}));
    ASSERT_EQ(again, path);
    ZipArchivePtr changed = ZipOpen(path);
    ASSERT_TRUE(changed);
    ASSERT_EQ(ZipGetEntry(changed.get(), entry, -1), kZipOk);
    EXPECT_EQ(entry.index, 1);
    EXPECT_EQ(ZipFindEntry(changed.get(), Utf8ToWide(ManyName(0)), index, entry), kZipNotFound);
    ASSERT_EQ(ZipFindEntry(changed.get(), u"OTHER.wav", index, entry), kZipOk);
    EXPECT_EQ(index, 0);
}
