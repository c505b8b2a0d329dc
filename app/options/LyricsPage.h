#pragma once

#include <array>
#include <cstdint>

#include "app/options/OptionSwitch.h"
#include "app/options/OptionsPage.h"

// Page 2, "歌词图片": nine switches of the lyric and picture downloads and display. A click toggles
// the setting and the lyric download dialog reads its copy of them again.
class LyricsPage : public OptionsPage {
public:
    static constexpr std::int32_t kItemCount = 9;
    // The switch that stays drawn disabled (changing tags after a download is not offered).
    static constexpr std::int32_t kModifyTag = 4;
    static constexpr std::array<std::int32_t, kItemCount> kY = {20, 45, 65, 85, 105, 130, 150, 175, 200};
    static constexpr std::array<std::int32_t, kItemCount> kTint = {0, 1, 1, 1, 1, 2, 2, 3, 4};

    static OptionSwitch SwitchOf(std::int32_t i) {
        return {72, kY[static_cast<std::size_t>(i)], 255, kTint[static_cast<std::size_t>(i)]};
    }
    // The setting of switch i.
    static bool& SettingOf(std::int32_t i);

    std::int32_t HitTest(std::int32_t x, std::int32_t y) const override;
    void Click(std::int32_t item) override;
    void Draw(Surface& canvas, std::int32_t ox, std::int32_t oy) override;
};
