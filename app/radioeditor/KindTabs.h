#pragma once

#include <algorithm>
#include <cstdint>

#include "gui/elements/GuiWidget.h"

// The element-radio editor's tabs over its three kinds of member: tracks, artists, albums. A
// press on a tab selects its kind and tells the editor. A member of the editor; UI thread.
class KindTabs : public GuiWidget {
public:
    static constexpr std::int32_t kKinds = 3;

    // At most 64 px each.
    std::int32_t TabWidth() const { return std::min((w_ + 2) / 3, 64); }
    std::int32_t TabAt(std::int32_t x) const;
    std::int32_t Selected() const { return selected_; }
    // Artists when nothing is selected yet.
    void SelectDefault();
    void Select(std::int32_t kind);
    std::uint8_t Fade() const { return fade_; }

    void (*onSelect)(std::int32_t kind) = nullptr;

    void Tick(bool force) override;
    void Paint() override;
    bool MouseMove(std::int32_t x, std::int32_t y) override;
    bool MouseLeave() override;
    bool LButtonDown() override;

private:
    std::int32_t selected_ = -1;
    std::int32_t hovered_ = -1;
    std::uint8_t fade_ = 0;
};
