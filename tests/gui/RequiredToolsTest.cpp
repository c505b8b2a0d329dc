#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/platform/ScopedEnv.h"
#include "tests/support/RequiredTools.h"

namespace {

// A desktop test on a machine without one of its programs: under CI the run fails with the
// program's name instead of passing by skipping it (outside CI the test is skipped, which this
// test cannot show without being skipped itself).
TEST(RequiredTools, AMissingToolFailsTheTestUnderCiWithItsName) {
    ScopedEnv env;
    for (const char* ci : {"true", "1"}) {
        env.Set("CI", ci);
        EXPECT_FATAL_FAILURE(RequireTool("xcompmgr"), "xcompmgr is not installed");
    }
    env.Set("CI", "true");
    EXPECT_TRUE(RequireTool(""));
}

}  // namespace
