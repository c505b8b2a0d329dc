/*
 * Runs the probe's eq command and checks its JSON: filter coefficients and measured response for
 * one raised band, then a preset with preamp, then argument lists it must refuse.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

namespace {

TEST(ProbeEq, CoefficientsAndMeasuredGains) {
    TempDir dir;
    const Json::Value out = RunProbeJson(dir, {"eq", "--gains", "0,0,0,0,0,6,0,0,0,0", "--measure", "1000,500,2000,125"});
    ASSERT_EQ(10u, out["coefficients"].size());
    const Json::Value& band = out["coefficients"][5];
    EXPECT_EQ(1000.0, band["frequency"].asDouble());
    // Three feed-forward terms, then two feedback terms stored negated, so they are added: at DC
    // 0.016354 / (1 - 1.895321 + 0.911675) = 1, leaving far frequencies untouched.
    const double expected[5] = {1.043953, -1.895321, 0.867722, 1.895321, -0.911675};
    ASSERT_EQ(5u, band["c"].size());
    for (Json::ArrayIndex i = 0; i < 5; ++i) EXPECT_NEAR(expected[i], band["c"][i].asDouble(), 5e-7) << i;
    // In the order given to --measure: the full 6 dB at the centre, about 1.9 an octave either
    // side.
    const double measured[4] = {6.00, 1.88, 1.87, 0.10};
    ASSERT_EQ(4u, out["measured_db"].size());
    for (Json::ArrayIndex i = 0; i < 4; ++i) EXPECT_NEAR(measured[i], out["measured_db"][i]["db"].asDouble(), 0.02) << i;

    const Json::Value preamp = RunProbeJson(dir, {"eq", "--preset", "3", "--preamp", "-6"});
    // 10^(-6/20) = 0.5011872.
    EXPECT_NEAR(0.5011872, preamp["preamp_gain"].asDouble(), 1e-7);
    EXPECT_EQ(5.5, preamp["coefficients"][0]["gain_db"].asDouble());

    // The ten zero gains are a valid count, so that case fails only for being combined with
    // --preset.
    for (const auto& bad : std::vector<std::vector<std::string>>{
             {"--preset", "23"}, {"--gains", "1,2,3"}, {"--measure", "0"}, {"--preset", "1", "--gains", "0,0,0,0,0,0,0,0,0,0"},
             {"--bogus", "1"}, {"--preamp"}}) {
        std::vector<std::string> args{"eq"};
        args.insert(args.end(), bad.begin(), bad.end());
        RunProbeJson(dir, args, 1);
    }
}

}  // namespace
