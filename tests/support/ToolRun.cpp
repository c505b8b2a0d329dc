/*
 * Runs programs as child processes with a time limit and reports trouble as non-fatal test
 * failures, so the calling test goes on.
 */
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

bool RunToolChecked(const std::vector<std::string>& args) {
    ChildProcess::Options options;
    options.args = args;
    ChildProcess child(options);
    const auto status = child.Wait(120000);
    // No status means that the tool did not end within the two minutes.
    if (!status || *status != 0) {
        ADD_FAILURE() << args[0] << " failed: " << child.Stderr();
        return false;
    }
    return true;
}

Json::Value RunProbeJson(const TempDir& dir, std::vector<std::string> args, int expectedStatus) {
    ChildProcess::Options options;
    // Callers pass the arguments alone; the program goes in front.
    args.insert(args.begin(), std::string(KELVARO_BIN_DIR) + "/kelvaro-probe");
    options.args = args;
    options.env = {{"XDG_RUNTIME_DIR", dir.path()}, {"ALSA_CONFIG_PATH", "/dev/null"}};
    ChildProcess probe(options);
    const auto status = probe.Wait(60000);
    EXPECT_TRUE(status.has_value());
    // An empty status must not be dereferenced; the expectation above has already recorded it.
    if (status) EXPECT_EQ(*status, expectedStatus) << probe.Stderr();
    Json::Value out;
    Json::Reader().parse(probe.Stdout(), out);
    return out;
}
