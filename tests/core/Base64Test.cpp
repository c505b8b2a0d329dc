/*
 * Checks the Base64 functions in both directions: fixed byte strings encode to known texts and
 * decode back to the same bytes, and texts outside the strict form are refused with the output
 * emptied.
 */
#include "core/text/Base64.h"

#include <gtest/gtest.h>

TEST(Base64, StandardVectorsBothWays) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\0\xff\xfe", 3), "AP/+"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Base64Encode(bytes), text);
        // Starts non-empty, so a decode that appended to it would show.
        std::string back = "stale";
        ASSERT_TRUE(Base64Decode(text, back)) << text;
        EXPECT_EQ(back, bytes);
    }
}

TEST(Base64, AnythingButTheCanonicalFormIsRefused) {
    for (const char* text : {"Zg", "Zg=", "Zh==", "Zm9=", "Zm 9v", "Zm9v\n", "=Zm9", "Zg==Zg==", "Zm-v", "plain password"}) {
        std::string bytes = "stale";
        EXPECT_FALSE(Base64Decode(text, bytes)) << text;
        EXPECT_TRUE(bytes.empty());
    }
}
