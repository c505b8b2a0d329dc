/*
 * Pins the exact ARGB results of the colour arithmetic and of the theme built on it. The theme is
 * process-wide state behind static calls: setting the body colour also rewrites the border, while
 * text, panel and contrast colours come back as derived values. The fixture therefore resets it
 * around each test, and the last tests pass it through JSON.
 */
#include <gtest/gtest.h>

#include <json/value.h>

#include "gui/toolkit/ColorMath.h"
#include "gui/toolkit/Theme.h"

namespace {

class ThemeTest : public ::testing::Test {
protected:
    void SetUp() override { Theme::Reset(); }
    void TearDown() override { Theme::Reset(); }
};

TEST(ColorMath, SaturatingChannelsKeepTheFirstAlpha) {
    // Channels clamp instead of wrapping: 0xF0 + 0x20 gives 0xFF here, and 0x10 - 0x20 gives 0x00
    // in the next line.
    EXPECT_EQ(ColorAdd(0x80F01020u, 0x00203040u), 0x80FF4060u);
    EXPECT_EQ(ColorSub(0x80102030u, 0xFF203010u), 0x80000020u);
    EXPECT_EQ(ColorBrightness(0xFF10E020u), 0xE0);
    EXPECT_EQ(ColorTowardMid(0xFF202020u, 0x101010), 0xFF303030u);
    EXPECT_EQ(ColorTowardMid(0xFFE0E0E0u, 0x101010), 0xFFD0D0D0u);
    EXPECT_EQ(ColorAwayFromMid(0xFF303030u), 0xFF080808u);
    EXPECT_EQ(ColorAwayFromMid(0xFFE0E0E0u), 0xFFFFFFFFu);
}

TEST_F(ThemeTest, DerivedColoursOfTheDefaultBody) {
    EXPECT_EQ(Theme::BodyColor(), 0xFF404040u);
    EXPECT_EQ(Theme::BodyColor(true), 0xFF707070u);
    EXPECT_EQ(Theme::PanelColor(), 0xFF606060u);
    EXPECT_EQ(Theme::PanelColor(true), 0xFF909090u);
    EXPECT_EQ(Theme::ContrastColor(), 0xFFFFFFFFu);
    EXPECT_EQ(Theme::TextColor(false, false), 0xFFE0E0E0u);
    EXPECT_EQ(Theme::TextColor(true, false), 0xFFFFFFFFu);
    // The second flag switches to orange, where the first only sets the alpha (0xFF or 0xE0).
    EXPECT_EQ(Theme::TextColor(true, true), 0xFFFFA040u);
    EXPECT_EQ(Theme::TextColor(false, true), 0xE0FFA040u);
    EXPECT_EQ(Theme::BorderColor(), 0x00B0B0B0u);
    EXPECT_TRUE(Theme::VistaAero());
}

TEST_F(ThemeTest, ALightBodyGetsDarkText) {
    Theme::SetBodyColor(0xFFE0E0E0u);
    EXPECT_EQ(Theme::TextColor(false, false), 0xFF202020u);  // brightest channel on 32
    EXPECT_EQ(Theme::TextColor(true, false), 0xFF000000u);
    EXPECT_EQ(Theme::ContrastColor(), 0xFF202020u);
}

TEST_F(ThemeTest, TheBorderFollowsTheBodyAndKeepsItsAlpha) {
    Theme::SetBorderColor(0x80123456u);
    Theme::SetBodyColor(0xFF404040u);
    EXPECT_EQ(Theme::BorderColor(), 0x80B0B0B0u);
    // A bright body moves the other way: 0xE0 - 0x30 is again 0xB0.
    Theme::SetBodyColor(0xFFE0E0E0u);
    EXPECT_EQ(Theme::BorderColor(), 0x80B0B0B0u);
    Theme::SetBodyColor(0xFF203040u);  // brightest 0x40: every channel + 0x70
    EXPECT_EQ(Theme::BorderColor(), 0x8090A0B0u);
}

TEST_F(ThemeTest, SaveThenLoadRestoresTheColours) {
    Theme::SetBodyColor(0xFF102030u);
    // Set after the body, because SetBodyColor rewrites the border's colour channels.
    Theme::SetBorderColor(0x80B0B0B0u);
    Theme::SetActionColor(0x7F00FF00u);
    Theme::SetVistaAero(false);
    Json::Value config(Json::objectValue);
    Theme::Save(config);
    EXPECT_EQ(config["color_body"].asLargestUInt(), 0xFF102030u);
    // Drops the values in memory, so those checked below can only come from config.
    Theme::Reset();
    Theme::Load(config);
    EXPECT_EQ(Theme::BodyColor(), 0xFF102030u);
    EXPECT_EQ(Theme::BorderColor(), 0x80B0B0B0u);
    EXPECT_EQ(Theme::ActionColor(), 0x7F00FF00u);
    EXPECT_FALSE(Theme::VistaAero());
}

TEST_F(ThemeTest, LoadReadsNumbersAndTextAndSkipsWhatItCannotRead) {
    Json::Value config(Json::objectValue);
    config["color_body"] = Json::UInt64(4282400832u);  // 0xFF404040 as stored
    config["color_border"] = "-2135904080";            // numeric text, signed: 0x80B0B0B0
    config["color_action"] = Json::Value(Json::arrayValue);
    config["vista_aero"] = "no";
    // An array is no colour, so the load must leave this value standing.
    Theme::SetActionColor(0xFF112233u);
    Theme::Load(config);
    EXPECT_EQ(Theme::BodyColor(), 0xFF404040u);
    EXPECT_EQ(Theme::BorderColor(), 0x80B0B0B0u);
    EXPECT_EQ(Theme::ActionColor(), 0xFF112233u);
}

}  // namespace
