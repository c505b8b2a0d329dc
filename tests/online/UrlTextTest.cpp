/*
 * Checks the helpers that append text, numbers and hashes to a request; each adds to the string it
 * is given, hence the clears between checks.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "online/http/UrlText.h"

namespace {

TEST(UrlText, AppendsTheTextFormsOfRequests) {
    std::string s = "q=";
    AppendPercentEncoded(s, u"A b");
    // Letters are escaped too: "A" is byte 0x41 and becomes %41.
    EXPECT_EQ(s, "q=%41%20%62");
    s.clear();
    AppendPercentEncoded(s, u"周杰");  // every UTF-8 byte, in lower-case hex
    EXPECT_EQ(s, "%e5%91%a8%e6%9d%b0");
    s.clear();
    AppendPercentEncoded(s, u"");
    EXPECT_EQ(s, "");

    s = "id=";
    AppendUtf8(s, u"tr周");
    EXPECT_EQ(s, "id=tr\xe5\x91\xa8");

    s.clear();
    AppendMd5Hex(s, "");
    EXPECT_EQ(s, "d41d8cd98f00b204e9800998ecf8427e");

    s.clear();
    AppendDecimal(s, -42);
    AppendDecimal(s, 0);
    // The two numbers follow each other without a separator.
    EXPECT_EQ(s, "-420");

    s.clear();
    AppendMacHex(s);
    EXPECT_TRUE(std::regex_match(s, std::regex("[0-9a-f]{12}"))) << s;
}

}  // namespace
