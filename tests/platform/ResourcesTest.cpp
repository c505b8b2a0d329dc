/*
 * Checks that program resources are found regardless of case, with both spellings giving the same
 * memory, and unknown names nothing.
 */
#include <gtest/gtest.h>

#include "platform/Resources.h"

TEST(Resources, FindsThePinyinTableWithoutCase) {
    auto upper = platform::FindProgramResource("CHINESE");
    auto lower = platform::FindProgramResource("chinese");
    ASSERT_EQ(upper.size(), 262144u);
    EXPECT_EQ(upper.data(), lower.data());
    EXPECT_TRUE(platform::FindProgramResource("NO-SUCH-RESOURCE").empty());
}
