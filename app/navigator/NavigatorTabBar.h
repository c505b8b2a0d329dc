#pragma once

#include <cstdint>

#include "gui/elements/GuiWidget.h"

class NavigatorSearchPages;

// The three tabs over the navigator's search pages (tracks, artists, albums): each a label that
// shows while the mouse is over the navigator and an icon that shows otherwise, cross-faded. A
// click on a tab shows its page. UI thread only.
class NavigatorTabBar : public GuiWidget {
public:
    static constexpr int kTabCount = 3;
    static constexpr std::int32_t kMaxTabWidth = 64;
    static constexpr std::int32_t kFadeStep = 32;

    // Joins the window (parent) and the tick; an active tab outside 0..2 becomes 0. The pages it
    // switches are given here.
    void Create(GuiContainer* parent, NavigatorSearchPages* pages);
    void Destroy();

    // For 0..2: the tab becomes the active one and, while the bar is in its window, its page
    // shows; anything else is ignored.
    void SetActiveTab(int tab);
    int ActiveTab() const { return activeTab_; }
    int HoverTab() const { return hoverTab_; }
    std::int32_t TabWidth() const { return tabWidth_; }
    std::uint8_t LabelFade() const { return labelFade_; }

    void OnSize() override;
    void Tick(bool force) override;
    void Paint() override;
    bool MouseMove(std::int32_t x, std::int32_t y) override;
    bool MouseLeave() override;
    bool LButtonDown() override;

private:
    // The pointer is over the window the bar is in.
    bool PointerOverWindow() const;

    NavigatorSearchPages* pages_ = nullptr;
    std::int32_t tabWidth_ = 0;
    int activeTab_ = 0;
    int hoverTab_ = -1;
    std::uint8_t labelFade_ = 0;
};
