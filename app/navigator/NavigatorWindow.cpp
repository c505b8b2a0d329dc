#include "app/navigator/NavigatorWindow.h"

#include <cstdlib>

#include "app/hub/AppMessageWindow.h"
#include "app/musiclist/TrackListViewPaint.h"
#include "app/navigator/NavigatorLinks.h"
#include "app/player/MainPlayerWindow.h"
#include "gui/elements/StepToward.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/Theme.h"
#include "platform/window/NativeWindow.h"

namespace {

// The pages lie under the tab bar, which lies under the caption row.
constexpr std::int32_t kTabBarTop = 24;
constexpr std::int32_t kTabBarHeight = 24;
constexpr std::int32_t kPagesTop = 49;
// The pages need more than this to be worth showing (with their tabs).
constexpr std::int32_t kPagesShownAbove = 10;

}  // namespace

NavigatorWindow& GetNavigatorWindow() {
    // Kept to the very end of the process, like the other tool windows: destroyed among the
    // exit-time destructors it would reach into the toolkit's registries, which may be gone.
    static NavigatorWindow* const window = new NavigatorWindow();
    return *window;
}

NavigatorWindow::NavigatorWindow() {
    SetResizeEdges(kEdgeLeft | kEdgeRight | kEdgeTop | kEdgeBottom | kEdgeTopLeft | kEdgeTopRight |
                   kEdgeBottomLeft | kEdgeBottomRight);
    SetBounds(kDefaultBounds.x, kDefaultBounds.y, kDefaultBounds.w, kDefaultBounds.h);
    SetMaxSize(800, 800);
    SetMinSize(280, 204);
    SetCaptionButtons(kCaptionClose);
}

NavigatorWindow::~NavigatorWindow() { Close(); }

bool NavigatorWindow::Open() {
    if (IsOpen()) Close();
    const MainPlayerWindow& main = GetMainPlayerWindow();
    const platform::WindowHandle owner =
        main.Hwnd() != platform::kNoWindow ? main.Hwnd() : AppMessageWindow::Handle();
    if (!FramedWindow::Create(owner)) {
        Close();
        return false;
    }
    platform::SetNativeWindowTitle(Hwnd(), "音乐导航");
    covers_.Reset(kCoverSlots, kCoverSize);
    search_.SetBounds(20, 2, kSearchBoxWidth, SearchBox::kHeight);
    search_.SetPlaceholder(u"在线搜索曲目、艺人、专辑");
    search_.Create(this);
    tabs_.SetBounds(0, kTabBarTop, w_, kTabBarHeight);
    tabs_.Create(this, &pages_);
    tabs_.Hide();
    pages_.SetBounds(0, kPagesTop, w_, h_ - 51);
    pages_.Create(this);
    pages_.Hide();
    // The active tab's page is the one that shows once the panel opens.
    for (int kind = 0; kind < kSearchKindCount; ++kind) {
        if (kind == tabs_.ActiveTab())
            pages_.Page(kind).Show();
        else
            pages_.Page(kind).Hide();
    }
    recommendations_.SetBounds(0, kCaptionHeight + 1, w_, h_ - 25);
    recommendations_.Create(this, &covers_);
    searching_ = false;
    panelHeight_ = 0;
    Layout();
    return true;
}

void NavigatorWindow::Close() {
    search_.Destroy();
    tabs_.Destroy();
    pages_.Destroy();
    recommendations_.Destroy();
    FramedWindow::Destroy();
    covers_.Clear();
    searching_ = false;
    panelHeight_ = 0;
}

void NavigatorWindow::Toggle() {
    if (IsOpen())
        Close();
    else
        Open();
}

void NavigatorWindow::ResetPosition() {
    SetBounds(kDefaultBounds.x, kDefaultBounds.y, kDefaultBounds.w, kDefaultBounds.h);
    Open();
}

void NavigatorWindow::SetActiveTab(int tab) {
    if (tab < 0 || tab >= NavigatorTabBar::kTabCount) return;
    // Before the window is made (the settings at start) the bar only keeps the choice.
    tabs_.SetActiveTab(tab);
}

void NavigatorWindow::OnEditNotify(GuiWidget* child) {
    if (child != &search_) return;
    searching_ = search_.HasNonBlankText();
    if (searching_) {
        pages_.ResetScroll();
        NavSetSearchQuery(tabs_.ActiveTab(), search_.Text().c_str());
    }
    Invalidate();
}

void NavigatorWindow::Layout() {
    if (IsOpen()) {
        search_.SetX(w_ / 2 - 95);
        tabs_.SetWidth(w_);
        pages_.SetSize(w_, panelHeight_ - 27);
        const std::int32_t top = panelHeight_ + kCaptionHeight + 1 + (pages_.IsVisible() ? 2 : 0);
        recommendations_.SetBounds(0, top, w_, h_ - 25);
    }
    FramedWindow::Layout();
}

void NavigatorWindow::Tick(bool force) {
    if (IsOpen()) {
        // 1. The panel slides a quarter of the remaining way plus 4 pixels per tick.
        const std::int32_t target = searching_ ? h_ - kCaptionHeight : 0;
        const std::int32_t step = std::abs(target - panelHeight_) / 4 + 4;
        const bool moved = StepToward(panelHeight_, target, step);
        if (moved) {
            Invalidate();
            Layout();
        }
        // 2. An open panel covers the recommendations. The element-radio editor shows the same
        // search's results, so while it is open the navigator gives its search up.
        if (searching_) {
            if (!moved) recommendations_.Hide();
            if (NavIsRadioEditorOpen()) search_.Clear();
        } else {
            recommendations_.Show();
        }
        // 3.
        if (pages_.GetHeight() > kPagesShownAbove) {
            tabs_.Show();
            pages_.Show();
        } else {
            tabs_.Hide();
            pages_.Hide();
        }
    }
    // 4.
    FramedWindow::Tick(force);
}

void NavigatorWindow::PaintBackground(bool partial) {
    FramedWindow::PaintBackground(partial);
    if (!IsOpen()) return;
    Canvas& b = BackBuffer(false);
    b.SetColor(WithAlpha(Theme::ContrastColor(), 0x40));
    b.DrawHLine(1, w_ - 2, kCaptionHeight - 1);
}
