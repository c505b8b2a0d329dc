/*
 * Turns the name of a missing program into a test outcome: an empty name lets the test go on, any
 * other ends it as a failure or a skip, depending on the CI variable.
 */
#include "tests/support/RequiredTools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "tests/support/XvfbDesktop.h"

namespace {

bool UnderCi() {
    const char* ci = std::getenv("CI");
    return ci && (std::strcmp(ci, "true") == 0 || std::strcmp(ci, "1") == 0);
}

// FAIL and GTEST_SKIP return from the function they stand in.
void Refuse(const std::string& missing) {
    if (UnderCi())
        FAIL() << missing
               << " is not installed, and CI runs every desktop test (tools/setup-deps installs it)";
    GTEST_SKIP() << missing << " is not installed (tools/setup-deps installs it)";
}

}  // namespace

bool RequireTool(const std::string& missing) {
    if (missing.empty()) return true;
    // The macros inside return from Refuse alone, so the false below is what tells the test body
    // to stop.
    Refuse(missing);
    return false;
}

bool RequireDesktopTools(const std::vector<std::string>& extra) {
    return RequireTool(XvfbDesktop::MissingTool(extra));
}
