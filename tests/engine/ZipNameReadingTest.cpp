// ZIP member names as the tools that wrote them meant them, by what the archive says of its tool:
// Info-ZIP and Python on Linux, Windows archivers in the GBK code page on FAT or NTFS, 7-Zip's
// flagged UTF-8, macOS, Info-ZIP's Unicode Path field, and hosts that say nothing. Each member is
// listed by its right name and decodes when opened by it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/text/TextConvert.h"
#include "engine/input/LocalStream.h"
#include "engine/input/ZipArchive.h"
#include "engine/input/ZipNameReading.h"
#include "tests/support/DecodeMember.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"
#include "tests/support/WavWriter.h"
#include "tests/support/ZipWriter.h"

namespace {

// Names that Latin, Greek and Cyrillic UTF-8 readers write, whose two-byte sequences a guess
// took for GBK, and Chinese names whose GBK bytes pass as UTF-8 (小小 as "СС"), hold a
// three-byte sequence (瑜会发), or are no UTF-8 at all.
const std::vector<std::u16string> kWestern = {u"Artist · Title.wav",
                                              u"© 2001 Live.wav",
                                              u"25° Celsius.wav",
                                              u"¡Hola!.wav",
                                              u"± 1.wav",
                                              u"Il a é.wav",
                                              u"é.wav",
                                              u"α.wav",
                                              u"Ω.wav",
                                              u"Café.wav",
                                              u"кино.wav"};
const std::vector<std::u16string> kChinese = {
    u"周杰伦 - 晴天.wav", u"无标签曲目.wav", u"小小.wav",      u"谢谢.wav",   u"笑笑.wav",
    u"瑜会发.wav",        u"莫.wav",         u"01 莫文蔚.wav", u"陈奕迅.wav", u"路.wav"};

std::vector<std::u16string> Both() {
    std::vector<std::u16string> all = kWestern;
    all.insert(all.end(), kChinese.begin(), kChinese.end());
    return all;
}

// The GBK bytes of a name, as iconv writes them.
std::string Gbk(const TempDir& dir, const std::u16string& name) {
    const std::string in = dir.Write("gbk.in", WideToUtf8(name));
    const std::string out = dir.File("gbk.out");
    if (!RunToolChecked({"/usr/bin/iconv", "-f", "UTF-8", "-t", "GBK", "-o", out, in})) return {};
    return ReadWholeFile(out);
}

std::set<std::string> ListedNames(const std::u16string& path) {
    std::set<std::string> names;
    auto archive = ZipOpen(path);
    if (!archive) return names;
    ZipEntry entry;
    if (ZipGetEntry(archive.get(), entry, -1) != kZipOk) return names;
    const std::int32_t count = entry.index;
    for (std::int32_t i = 0; i < count; ++i) {
        if (ZipGetEntry(archive.get(), entry, i) == kZipOk) names.insert(WideToUtf8(entry.name));
    }
    return names;
}

class ZipNames : public testing::Test {
protected:
    ZipNames() : samples_(MakeSamples(WavOptions{}, 300)), wav_(MakeWav(WavOptions{}, samples_)) {}

    // Each name is listed, opens by it and decodes.
    void ExpectListedAndDecoded(const std::string& what, const std::u16string& path,
                                const std::vector<std::u16string>& names) {
        std::set<std::string> expected;
        for (const auto& name : names) expected.insert(WideToUtf8(name));
        EXPECT_EQ(ListedNames(path), expected) << what;
        for (const auto& name : names)
            EXPECT_EQ(DecodeWavMember(name, path), samples_) << what << ": " << WideToUtf8(name);
    }

    std::u16string Write(const std::string& name, const std::vector<ZipMemberSpec>& members) {
        return Utf8ToWide(dir_.Write(name, MakeZip(members)));
    }

    TempDir dir_;
    std::string samples_;
    std::string wav_;
};

// Info-ZIP on Linux (host Unix, no flag, no Unicode Path field under any locale here) and
// Python's zipfile (host Unix, the flag on every name that is not ASCII), over the same folder.
TEST_F(ZipNames, LinuxToolsArchivesReadAsWritten) {
    const std::string folder = dir_.File("tree");
    ASSERT_TRUE(RunToolChecked({"/bin/mkdir", "-p", folder + "/周杰伦"}));
    std::vector<std::u16string> names = Both();
    names.push_back(u"周杰伦/晴天.wav");
    for (const auto& name : names) dir_.Write("tree/" + WideToUtf8(name), wav_);
    ASSERT_TRUE(RunToolChecked(
        {"/bin/sh", "-c", "cd \"$0\" && LANG=C.UTF-8 LC_ALL=C.UTF-8 /usr/bin/zip -q -D -r ../info.zip .",
         folder}));
    ExpectListedAndDecoded("info-zip", Utf8ToWide(dir_.File("info.zip")), names);

    const std::string script =
        "import os, sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    for root, _, files in os.walk(sys.argv[1]):\n"
        "        for f in files:\n"
        "            full = os.path.join(root, f)\n"
        "            z.write(full, os.path.relpath(full, sys.argv[1]))\n";
    ASSERT_TRUE(RunToolChecked({KELVARO_PYTHON, "-c", script, folder, dir_.File("python.zip")}));
    ExpectListedAndDecoded("python zipfile", Utf8ToWide(dir_.File("python.zip")), names);
}

// Info-ZIP on Linux over names that are not UTF-8: a Latin-1 name beside UTF-8 Chinese ones reads
// in the legacy code page alone, and a folder extracted in the C locale (GBK bytes) reads as GBK.
TEST_F(ZipNames, InfoZipNamesThatAreNoUtf8ReadOneByOne) {
    const std::string folder = dir_.File("tree");
    ASSERT_TRUE(RunToolChecked({"/bin/mkdir", "-p", folder}));
    const std::vector<std::u16string> utf8 = {u"周杰伦 - 晴天.wav", u"无标签曲目.wav", u"Café.wav"};
    const std::vector<std::u16string> gbk = {u"01 莫文蔚.wav", u"陈奕迅.wav", u"周杰伦 - 七里香.wav"};
    for (const auto& name : utf8) dir_.Write("tree/" + WideToUtf8(name), wav_);
    for (const auto& name : gbk) dir_.Write("tree/" + Gbk(dir_, name), wav_);
    const std::string latin1 = "Caf\xE9 latin.wav";
    dir_.Write("tree/" + latin1, wav_);
    ASSERT_TRUE(RunToolChecked(
        {"/bin/sh", "-c", "cd \"$0\" && LANG=C.UTF-8 LC_ALL=C.UTF-8 /usr/bin/zip -q -D -r ../mixed.zip .",
         folder}));
    std::vector<std::u16string> names = utf8;
    names.insert(names.end(), gbk.begin(), gbk.end());
    // The Latin-1 byte is no character of the legacy code page either: a replacement, and the
    // member still opens by the name it is listed with.
    names.push_back(AnsiToWide(latin1));
    ExpectListedAndDecoded("info-zip, mixed", Utf8ToWide(dir_.File("mixed.zip")), names);
}

// Archives as other tools write them: Windows archivers in the GBK code page (FAT, NTFS, VFAT),
// each name alone and all together; 7-Zip's flagged UTF-8 beside flagless ASCII; macOS; Info-ZIP
// on Windows (GBK names with the Unicode Path field); a field left behind by a rename; and a host
// that says nothing, where the guess decides each name.
TEST_F(ZipNames, ArchivesReadByTheirHostAndFields) {
    struct Case {
        std::string what;
        std::vector<ZipMemberSpec> members;
        std::vector<std::u16string> shown;
    };
    std::vector<Case> cases;
    const auto windows = [&](const std::string& what, std::uint8_t host,
                             const std::vector<std::u16string>& names) {
        Case c{what, {}, names};
        for (const auto& name : names) c.members.push_back({Gbk(dir_, name), wav_, true, false, host});
        cases.push_back(std::move(c));
    };
    for (const auto& name : kChinese) windows("windows, alone", 0, {name});
    windows("windows fat", 0, kChinese);
    windows("windows ntfs", 10, kChinese);
    windows("windows ntfs (info-zip's number)", 11, kChinese);
    windows("windows vfat", 14, kChinese);
    windows("windows, small together", 0, {u"小小.wav", u"谢谢.wav", u"笑笑.wav"});

    Case sevenZip{"7-zip", {{"readme.wav", wav_, true, false, 0}}, Both()};
    sevenZip.shown.push_back(u"readme.wav");
    for (const auto& name : Both()) sevenZip.members.push_back({WideToUtf8(name), wav_, true, true, 0});
    cases.push_back(sevenZip);

    Case mac{"macos", {}, Both()};
    for (const auto& name : Both()) mac.members.push_back({WideToUtf8(name), wav_, true, false, 19});
    cases.push_back(mac);

    Case unicodePath{"info-zip on windows", {}, {}};
    for (const std::u16string& name :
         {std::u16string(u"小小.wav"), std::u16string(u"瑜会发.wav"), std::u16string(u"Artist · Title.wav"),
          std::u16string(u"周杰伦 - 晴天.wav")}) {
        const std::string stored = Gbk(dir_, name);
        unicodePath.members.push_back(
            {stored, wav_, true, false, 0, UnicodePathField(stored, WideToUtf8(name))});
        unicodePath.shown.push_back(name);
    }
    // The code page lacks the character: the stored name has "?" for it, the field the name.
    unicodePath.members.push_back(
        {"? 1.wav", wav_, true, false, 11, UnicodePathField("? 1.wav", WideToUtf8(u"ℵ 1.wav"))});
    unicodePath.shown.push_back(u"ℵ 1.wav");
    cases.push_back(unicodePath);

    const std::string renamed = Gbk(dir_, u"小小.wav");
    const std::string before = "old name.wav";
    cases.push_back({"stale unicode path",
                     {{renamed, wav_, true, false, 0, UnicodePathField(renamed, "old name.wav", &before)}},
                     {u"小小.wav"}});

    // A host that says nothing: one GBK name that is no UTF-8 tells that the archive was written
    // in a code page; without one, each name is judged by itself.
    const auto open = [&](const std::string& what, const std::vector<std::u16string>& gbk,
                          const std::vector<std::u16string>& utf8) {
        Case c{what, {}, gbk};
        for (const auto& name : gbk) c.members.push_back({Gbk(dir_, name), wav_, true, false, 6});
        for (const auto& name : utf8) {
            c.members.push_back({WideToUtf8(name), wav_, true, false, 6});
            c.shown.push_back(name);
        }
        cases.push_back(std::move(c));
    };
    open("open host, code page", {u"瑜会发.wav", u"莫.wav", u"01 莫文蔚.wav", u"路.wav"}, {});
    open("open host, each by itself", {u"瑜会发.wav", u"莫.wav", u"路.wav"},
         {u"无标签曲目.wav", u"Café.wav", u"кино.wav", u"Beyoncé - Déjà vu.wav"});

    int n = 0;
    for (const Case& c : cases)
        ExpectListedAndDecoded(c.what, Write("w" + std::to_string(n++) + ".zip", c.members), c.shown);
}

// Lists saved by earlier versions name members by the readings those gave them: a Windows name
// by its UTF-8 reading ("Ī.wav" for 莫.wav), an Info-ZIP name by its GBK reading
// ("Artist 路 Title.wav"), a name with a Unicode Path field by its stored bytes' readings. Each
// still opens by them, and a member's own name is found before another's earlier reading.
TEST_F(ZipNames, MembersStillOpenByEarlierReadings) {
    const std::string gbk = Gbk(dir_, u"小小.wav");
    const std::u16string path = Write(
        "old.zip", {
                       {Gbk(dir_, u"莫.wav"), wav_, true, false, 0},
                       {WideToUtf8(u"Artist · Title.wav"), wav_, true, false, 3},
                       {gbk, wav_, true, false, 0, UnicodePathField(gbk, WideToUtf8(u"小小 (unicode).wav"))},
                       {"other.wav", wav_, true, false, 3},
                   });
    const struct {
        std::u16string asked;
        std::int32_t index;
    } cases[] = {
        {u"莫.wav", 0},
        {u"Ī.wav", 0},
        {u"Ī.WAV", 0},
        {u"Artist · Title.wav", 1},
        {u"Artist 路 Title.wav", 1},
        {u"小小 (unicode).wav", 2},
        {u"小小.wav", 2},
        {u"СС.wav", 2},
        {u"other.wav", 3},
    };
    auto archive = ZipOpen(path);
    ASSERT_TRUE(archive);
    for (const auto& c : cases) {
        ZipEntry entry;
        std::int32_t index = -1;
        EXPECT_EQ(ZipFindEntry(archive.get(), c.asked, index, entry), kZipOk) << WideToUtf8(c.asked);
        EXPECT_EQ(index, c.index) << WideToUtf8(c.asked);
        EXPECT_EQ(DecodeWavMember(c.asked, path), samples_) << WideToUtf8(c.asked);
    }
    // Another member's earlier reading never hides a member's own name.
    const std::u16string shadow = Write("shadow.zip", {{Gbk(dir_, u"莫.wav"), "gbk member", false, false, 0},
                                                       {WideToUtf8(u"Ī.wav"), "own name", false, true, 0}});
    LocalStream member;
    ASSERT_TRUE(member.Open(u"Ī.wav", shadow)) << member.OpenError();
    std::string got(16, '\0');
    got.resize(static_cast<std::size_t>(member.ReadFully(got.data(), static_cast<std::int64_t>(got.size()))));
    EXPECT_EQ(got, "own name");
}

TEST(ZipUnicodePathField, IsTakenOnlyWhenWhole) {
    const std::string stored = "a.wav";
    std::string utf8;
    EXPECT_TRUE(FindZipUnicodePath(
        std::string("\x55\x54\x01\x00\x00", 5) + UnicodePathField(stored, "名.wav"), stored, utf8));
    EXPECT_EQ(utf8, "名.wav");
    const std::string field = UnicodePathField(stored, "名.wav");
    std::string version2 = field;
    version2[4] = 2;
    const std::string other = "b.wav";
    const std::string cases[] = {
        UnicodePathField(stored, "名.wav", &other),  // the CRC of another name
        version2,                                    // a version this reader does not know
        field.substr(0, field.size() - 1),           // cut short: runs past the extra field
        UnicodePathField(stored, "\xE5\x90.wav"),    // no UTF-8
        UnicodePathField(stored, ""),                // no name
    };
    for (const std::string& extra : cases) EXPECT_FALSE(FindZipUnicodePath(extra, stored, utf8));
}

// Where nothing in the archive decides, every common Chinese character that passes as UTF-8 by
// itself is read as Chinese in a name of its own (682 of the 3,755 of the first level are valid
// UTF-8 alone), and so are GBK names whose UTF-8 reading holds a rare three-byte character.
TEST(ZipNameReadingRule, NoCommonCharacterAloneIsTakenForUtf8) {
    int validAlone = 0;
    for (int lead = 0xB0; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            if (lead == 0xD7 && trail > 0xF9) continue;
            const std::string character{static_cast<char>(lead), static_cast<char>(trail)};
            if (!IsValidUtf8(character)) continue;
            ++validAlone;
            for (const std::string& name : {character + ".wav", "01 " + character + ".mp3", "Jay - " + character + ".flac"}) {
                EXPECT_FALSE(FlaglessNameIsUtf8(name, true)) << std::hex << lead << " " << trail << " " << name;
            }
        }
    }
    EXPECT_GT(validAlone, 682);  // the second level adds more
    EXPECT_FALSE(FlaglessNameIsUtf8(WideToAnsi(u"瑜会发.wav"), true));
    for (const std::u16string& name :
         {std::u16string(u"无标签曲目.wav"), std::u16string(u"Beyoncé - Déjà vu.wav"),
          std::u16string(u"кино.wav"), std::u16string(u"《晴天》— 周杰伦.wav"), std::u16string(u"ハロー.wav"),
          std::u16string(u"안녕.wav")}) {
        EXPECT_TRUE(FlaglessNameIsUtf8(WideToUtf8(name), true)) << WideToUtf8(name);
    }
    // Another legacy code page than a Chinese one leaves whole UTF-8 as UTF-8.
    EXPECT_TRUE(FlaglessNameIsUtf8(WideToAnsi(u"莫.wav"), false));
}

}  // namespace
