#pragma once

#include <cstdint>

#include "app/options/OptionSwitch.h"
#include "app/options/OptionsPage.h"

// Page 3, "音乐分享": the messenger's now-playing line and its signature. A click toggles the
// setting and the line is sent again.
class SharingPage : public OptionsPage {
public:
    static constexpr OptionSwitch kShare{22, 20, 200, 0};
    static constexpr OptionSwitch kSignature{227, 20, 150, 0};

    std::int32_t HitTest(std::int32_t x, std::int32_t y) const override;
    void Click(std::int32_t item) override;
    void Draw(Surface& canvas, std::int32_t ox, std::int32_t oy) override;
};
