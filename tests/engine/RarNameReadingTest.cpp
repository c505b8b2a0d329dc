// RAR member names as the tools that wrote them meant them: WinRAR on a Chinese Windows stores a
// name the code page can hold as its GBK bytes alone (many of which pass as UTF-8), rar on Unix
// the bytes of the file's name, and a name the code page cannot hold with its Unicode form. Each
// member is listed by its right name and decodes when opened by it, and by the reading earlier
// versions gave it. Tests run in the C locale, where libarchive could give no Unicode form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup/ArchiveMemberList.h"
#include "core/text/TextConvert.h"
#include "tests/support/DecodeMember.h"
#include "tests/support/RarWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavWriter.h"

namespace {

TEST(RarNames, ReadByTheHostThatWroteThem) {
    TempDir dir;
    const std::string samples = MakeSamples(WavOptions{}, 300);
    const std::string wav = MakeWav(WavOptions{}, samples);
    struct Member {
        RarMemberSpec spec;
        std::u16string shown;
        std::u16string before;  // the reading of earlier versions, when another
    };
    const auto windows = [&](const std::u16string& name, std::uint8_t host, std::u16string before) {
        return Member{{WideToAnsi(name), wav, false, {}, false, false, host}, name, std::move(before)};
    };
    const auto unix = [&](const std::u16string& name) {
        return Member{{WideToUtf8(name), wav, false, {}, false, false, 3}, name, {}};
    };
    const std::vector<Member> members = {
        windows(u"小小.wav", 2, u"СС.wav"),
        windows(u"莫.wav", 2, u"Ī.wav"),
        windows(u"瑜会发.wav", 0, u"褻ᷢ.wav"),
        windows(u"01 莫文蔚.wav", 2, {}),  // no UTF-8: read in the code page before too
        windows(u"小小\\谢谢.wav", 2, u"СС/лл.wav"),
        unix(u"Artist · Title.wav"),
        unix(u"é.wav"),
        unix(u"周杰伦 - 晴天.wav"),
        {{"? 1.wav", wav, false, {}, false, false, 2, u"ℵ 1.wav"}, u"ℵ 1.wav", {}},
    };
    std::vector<RarMemberSpec> specs;
    for (const Member& m : members) specs.push_back(m.spec);
    const std::u16string path = Utf8ToWide(dir.Write("names.rar", MakeRar4(specs)));

    std::vector<std::u16string> listed;
    ASSERT_TRUE(ListArchiveMemberNames(path, listed));
    std::vector<std::string> got, expected;
    for (const auto& name : listed) got.push_back(WideToUtf8(name));
    for (const Member& m : members) {
        std::u16string shown = m.shown;
        for (char16_t& c : shown) {
            if (c == u'\\') c = u'/';
        }
        expected.push_back(WideToUtf8(shown));
        EXPECT_EQ(DecodeWavMember(shown, path), samples) << WideToUtf8(shown);
        if (!m.before.empty()) EXPECT_EQ(DecodeWavMember(m.before, path), samples) << WideToUtf8(m.before);
    }
    EXPECT_EQ(got, expected);
}

}  // namespace
