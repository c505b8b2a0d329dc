// ZIP member names as the tools that wrote them meant them: Info-ZIP's UTF-8 without the flag,
// Windows' GBK without it (often valid UTF-8 by chance), flagged UTF-8. Each member is listed by
// its right name and decodes when opened by it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/text/TextConvert.h"
#include "engine/decoders/CodecType.h"
#include "engine/decoders/DecoderFactory.h"
#include "engine/decoders/DecoderSlot.h"
#include "engine/decoders/StreamInfo.h"
#include "engine/input/LocalStream.h"
#include "engine/input/ZipArchive.h"
#include "engine/input/ZipNameReading.h"
#include "tests/support/DecodeAll.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"
#include "tests/support/WavWriter.h"
#include "tests/support/ZipWriter.h"

namespace {

std::string Gb(const std::u16string& text) { return WideToAnsi(text); }

struct Member {
    std::string stored;  // the name's bytes in the archive
    bool flag;           // the UTF-8 flag
    std::u16string shown;
};

std::set<std::u16string> ListedNames(const std::u16string& path) {
    std::set<std::u16string> names;
    auto archive = ZipOpen(path);
    if (!archive) return names;
    ZipEntry entry;
    if (ZipGetEntry(archive.get(), entry, -1) != kZipOk) return names;
    const std::int32_t count = entry.index;
    for (std::int32_t i = 0; i < count; ++i) {
        if (ZipGetEntry(archive.get(), entry, i) == kZipOk) names.insert(entry.name);
    }
    return names;
}

// Opens the member by the name and decodes it as WAV.
std::string DecodeMember(const std::u16string& name, const std::u16string& archive) {
    LocalStream member;
    if (!member.Open(name, archive)) return "cannot open: " + member.OpenError();
    StreamInfo info;
    DecoderSlot slot;
    slot.info = &info;
    if (!CreateDecoder(&member, slot, CodecType::Wav)) return "no decoder";
    return DecodeAll(*slot.decoder);
}

class ZipNames : public testing::Test {
protected:
    ZipNames() : samples_(MakeSamples(WavOptions{}, 300)), wav_(MakeWav(WavOptions{}, samples_)) {}

    // Each member is listed by its name, opens by it and decodes.
    void ExpectListedAndDecoded(const char* what, const std::u16string& path, const std::vector<Member>& members) {
        std::set<std::u16string> expected;
        for (const Member& m : members) expected.insert(m.shown);
        const std::set<std::u16string> listed = ListedNames(path);
        std::vector<std::string> listedUtf8, expectedUtf8;
        for (const auto& n : listed) listedUtf8.push_back(WideToUtf8(n));
        for (const auto& n : expected) expectedUtf8.push_back(WideToUtf8(n));
        EXPECT_EQ(listedUtf8, expectedUtf8) << what;
        for (const Member& m : members) EXPECT_EQ(DecodeMember(m.shown, path), samples_) << what << ": " << WideToUtf8(m.shown);
    }

    TempDir dir_;
    std::string samples_;
    std::string wav_;
};

// Windows names in GBK that UTF-8 would read as Latin, Cyrillic, Arabic letters or symbols, names
// that are no UTF-8 at all, archives that mix both, and names that are real UTF-8 in these
// alphabets; each archive as a Windows tool writes it (no flag).
TEST_F(ZipNames, FlaglessNamesReadAsTheirToolMeantThem) {
    const std::vector<std::u16string> windows = {u"莫.wav", u"一丌丐.wav", u"莫文蔚/莫.wav", u"路.wav", u"猫.wav", u"陈奕迅.wav", u"01 莫文蔚.wav"};
    struct Case {
        const char* what;
        std::vector<Member> members;
    };
    std::vector<Case> cases;
    for (const std::u16string& name : windows) cases.push_back({"one windows name", {{Gb(name), false, name}}});
    std::vector<Member> mixed;
    for (const std::u16string& name : windows) mixed.push_back({Gb(name), false, name});
    cases.push_back({"windows names mixed", mixed});
    cases.push_back({"valid-looking windows names together", {{Gb(u"莫.wav"), false, u"莫.wav"}, {Gb(u"猫.wav"), false, u"猫.wav"}}});
    // What stays UTF-8: the letters in words of one alphabet, and everything flagged.
    for (const std::u16string& name : {std::u16string(u"Café.wav"), std::u16string(u"Beyoncé - Déjà vu.wav"), std::u16string(u"кино.wav"),
                                       std::u16string(u"αβγ.wav"), std::u16string(u"Ελλάδα.wav"), std::u16string(u"无标签曲目.wav")}) {
        cases.push_back({"utf-8 without the flag", {{WideToUtf8(name), false, name}}});
    }
    cases.push_back({"flagged", {{WideToUtf8(u"Ī.wav"), true, u"Ī.wav"}, {WideToUtf8(u"周杰伦/晴天.wav"), true, u"周杰伦/晴天.wav"}}});
    cases.push_back({"flagged beside windows names",
                     {{WideToUtf8(u"è.wav"), true, u"è.wav"}, {Gb(u"莫.wav"), false, u"莫.wav"}, {Gb(u"陈奕迅.wav"), false, u"陈奕迅.wav"}}});
    int n = 0;
    for (const Case& c : cases) {
        std::vector<ZipMemberSpec> specs;
        for (const Member& m : c.members) specs.push_back({m.stored, wav_, true, m.flag});
        const std::u16string path = Utf8ToWide(dir_.Write("w" + std::to_string(n++) + ".zip", MakeZip(specs)));
        ExpectListedAndDecoded(c.what, path, c.members);
    }
}

// Info-ZIP on Linux stores UTF-8 names without the flag.
TEST_F(ZipNames, InfoZipNamesAreUtf8) {
    const std::vector<std::u16string> names = {u"无标签曲目.wav", u"周杰伦/晴天.wav", u"Café.wav", u"кино.wav"};
    const std::string folder = dir_.File("tree");
    ASSERT_TRUE(RunToolChecked({"/bin/mkdir", "-p", folder + "/周杰伦"}));
    for (const auto& name : names) dir_.Write("tree/" + WideToUtf8(name), wav_);
    ASSERT_TRUE(RunToolChecked({"/bin/sh", "-c", "cd \"$0\" && /usr/bin/zip -q -D -r ../info.zip .", folder}));
    std::vector<Member> members;
    for (const auto& name : names) members.push_back({WideToUtf8(name), false, name});
    ExpectListedAndDecoded("info-zip", Utf8ToWide(dir_.File("info.zip")), members);
}

// Lists saved while a flagless name that is whole UTF-8 was read as UTF-8 name a Windows member
// by that reading ("Ī.wav" for 莫.wav): it still opens by it, and by its right name.
TEST_F(ZipNames, AWindowsNameStillOpensByItsEarlierReading) {
    const std::u16string path = Utf8ToWide(dir_.Write("old.zip", MakeZip({{Gb(u"莫.wav"), wav_, true, false}, {"other.wav", wav_, true, false}})));
    EXPECT_EQ(DecodeMember(u"Ī.wav", path), samples_);
    EXPECT_EQ(DecodeMember(u"莫.wav", path), samples_);
    auto archive = ZipOpen(path);
    ASSERT_TRUE(archive);
    ZipEntry entry;
    std::int32_t index = -1;
    ASSERT_EQ(ZipFindEntry(archive.get(), u"Ī.WAV", index, entry), kZipOk);  // the extension without case
    EXPECT_EQ(index, 0);
    EXPECT_EQ(entry.name, u"莫.wav");
    EXPECT_EQ(entry.legacyName, u"Ī.wav");
}

// Every common Chinese character that passes as UTF-8 by itself is read as Chinese in a name of
// its own (682 of the 3,755 of the first level are valid UTF-8 alone).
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
    // Another legacy code page than a Chinese one leaves whole UTF-8 as UTF-8.
    EXPECT_TRUE(FlaglessNameIsUtf8(Gb(u"莫.wav"), false));
}

}  // namespace
