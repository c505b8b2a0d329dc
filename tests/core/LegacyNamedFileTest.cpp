#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/io/LegacyNamedFile.h"
#include "core/io/NativePath.h"
#include "core/text/TextConvert.h"
#include "tests/support/TempDir.h"

// A text read in the legacy code page names 周杰伦/晴天.wav; on disk its parts may be UTF-8 or GBK
// bytes, each part either way. The path as written wins; the file found is the one opened.
TEST(LegacyNamedFile, FindsTheFileWhosePartsAreTheirLegacyBytes) {
    const std::string gbFolder = WideToAnsi(u"周杰伦"), gbFile = WideToAnsi(u"晴天.wav");
    const std::string utf8Folder = "周杰伦", utf8File = "晴天.wav";
    const struct {
        std::vector<std::string> files;
        const char16_t* asked;
        std::string found;  // "-": the path as asked
    } cases[] = {
        {{gbFolder + "/" + gbFile}, u"周杰伦/晴天.wav", gbFolder + "/" + gbFile},
        {{utf8Folder + "/" + gbFile}, u"周杰伦/晴天.wav", utf8Folder + "/" + gbFile},
        {{gbFolder + "/" + utf8File}, u"周杰伦/晴天.wav", gbFolder + "/" + utf8File},
        {{utf8Folder + "/" + utf8File, gbFolder + "/" + gbFile}, u"周杰伦/晴天.wav", "-"},
        {{gbFolder + "/other.wav"}, u"周杰伦/晴天.wav", "-"},
        {{"x/" + WideToAnsi(u"Ω.wav")}, u"x/Ω.wav", "x/" + WideToAnsi(u"Ω.wav")},
        {{"x/a.wav"}, u"x/ℵ.wav", "-"},  // a character the code page lacks
    };
    for (const auto& c : cases) {
        TempDir dir;
        for (const std::string& file : c.files) dir.Write(file, "x");
        const std::u16string asked = FromNativePath(dir.path()) + c.asked;
        const std::u16string expected = c.found == "-" ? asked : FromNativePath(dir.File(c.found));
        EXPECT_EQ(FindLegacyNamedFile(asked), expected) << WideToUtf8(c.asked);
    }
    EXPECT_EQ(FindLegacyNamedFile(u"relative/晴天.wav"), u"relative/晴天.wav");
    EXPECT_EQ(LegacyNameOnDisk(u"plain.wav"), u"");
    EXPECT_EQ(LegacyNameOnDisk(u"中.wav"), FromNativePath("\xd6\xd0.wav"));
}
