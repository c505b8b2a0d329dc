#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/layout/TitleTicker.h"

// The rotating now-playing texts: which text each rotation shows in each period, when the texts
// change and how the change-over slides.
namespace {

std::u16string Shown(const std::optional<std::u16string>& text) { return text.value_or(u"-"); }

// What the ticker shows in one period: the full rotation's current and next text, and the second
// line's.
struct Period {
    std::u16string full, fullNext, second, secondNext;
    bool operator==(const Period&) const = default;
};

Period Now() {
    return {Shown(TickerCurrentText(true)), Shown(TickerNextText(true)), Shown(TickerCurrentText(false)),
            Shown(TickerNextText(false))};
}

// Ticks through one whole period: the texts stand for 166 ticks and change on the 167th.
void NextPeriod() {
    const Period before = Now();
    for (int i = 1; i <= kTickerPeriodTicks; ++i) {
        TickTicker();
        ASSERT_EQ(Now(), before) << "changed early, on tick " << i;
    }
    EXPECT_TRUE(TickTicker());
}

TEST(TitleTicker, EachRotationWalksOverTheTextsThereAre) {
    struct Case {
        const char* name;
        std::optional<std::u16string_view> title, artists, album;
        std::vector<Period> periods;
    };
    const std::vector<Case> cases = {
        // The mini player: title, artists, album, title ...; the second line: artists, album ...
        {"all three",
         u"Song",
         u"Singer",
         u"Album",
         {{u"Song", u"Singer", u"Singer", u"Album"},
          {u"Singer", u"Album", u"Album", u"Singer"},
          {u"Album", u"Song", u"Singer", u"Album"},
          {u"Song", u"Singer", u"Album", u"Singer"}}},
        // The title, then nothing, alternately; the second line empty, then the title.
        {"only a title",
         u"Song",
         std::nullopt,
         u"",
         {{u"Song", u"-", u"-", u"Song"}, {u"-", u"Song", u"Song", u"-"}, {u"Song", u"-", u"-", u"Song"}}},
        // The second line keeps the artists and slides them onto themselves.
        {"no album",
         u"Song",
         u"Singer",
         std::nullopt,
         {{u"Song", u"Singer", u"Singer", u"Singer"},
          {u"Singer", u"Song", u"Singer", u"Singer"},
          {u"Song", u"Singer", u"Singer", u"Singer"}}},
        {"nothing at all",
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {{u"-", u"-", u"-", u"-"}, {u"-", u"-", u"-", u"-"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetTickerTexts(c.title, c.artists, c.album);
        EXPECT_EQ(TickerTitleText().has_value(), c.title && !c.title->empty());
        for (std::size_t p = 0; p < c.periods.size(); ++p) {
            EXPECT_EQ(Now(), c.periods[p]) << "period " << p;
            NextPeriod();
        }
    }
}

TEST(TitleTicker, TheLastSixteenTicksOfAPeriodAreTheChangeOver) {
    SetTickerTexts(u"Song", u"Singer", u"Album");
    std::vector<bool> repaint;
    std::vector<int> steps;
    for (int i = 1; i <= kTickerPeriodTicks + 1; ++i) {
        repaint.push_back(TickTicker());
        steps.push_back(TickerFadeStep());
    }
    // Ticks 1..150 stand still; 151..166 slide in steps 1..16; the 167th changes the text.
    for (int i = 1; i <= 150; ++i) {
        EXPECT_FALSE(repaint[i - 1]) << i;
        EXPECT_EQ(steps[i - 1], 0) << i;
    }
    for (int i = 151; i <= 166; ++i) {
        EXPECT_TRUE(repaint[i - 1]) << i;
        EXPECT_EQ(steps[i - 1], i - 150) << i;
    }
    EXPECT_TRUE(repaint[166]);
    EXPECT_EQ(steps[166], 0);
    EXPECT_EQ(Shown(TickerCurrentText(true)), u"Singer");
}

TEST(TitleTicker, TheSecondLineSlidesOnlyWhenItHasSomethingToSlideIn) {
    // Only a title: the second line's first period slides the title in; the next has nothing to
    // slide and stands still to its end.
    SetTickerTexts(u"Song", std::nullopt, std::nullopt);
    for (int i = 0; i < kTickerPeriodTicks; ++i) TickTicker();
    EXPECT_EQ(TickerFadeStep(), 16);
    TickTicker();
    for (int i = 0; i < kTickerPeriodTicks; ++i) TickTicker();
    EXPECT_EQ(TickerFadeStep(), 0);

    // Emptied slots show nothing, whatever the rotations stand on.
    SetTickerTexts(u"Song", u"Singer", u"Album");
    ClearTickerTexts();
    EXPECT_EQ(TickerTitleText(), std::nullopt);
    EXPECT_EQ(TickerCurrentText(true), std::nullopt);
    EXPECT_EQ(TickerNextText(false), std::nullopt);
}

}  // namespace
