#pragma once

#include <cstdint>

#include "app/navigator/NavigatorSearchPages.h"
#include "app/navigator/NavigatorTabBar.h"
#include "app/navigator/RecommendationList.h"
#include "gui/controls/SearchBox.h"
#include "gui/windows/FramedWindow.h"
#include "online/images/BitmapCache.h"

// The online discovery window: a search box for the service's search and, while it holds no
// text, the tracks the service recommends with their covers and introductions. A search text
// slides the search panel (three tabs over the result pages of tracks, artists and albums) down
// over the window and hides the recommendations; clearing the text slides it back. A resizable
// framed tool window with only a close button; one process-wide object (GetNavigatorWindow) whose
// native window exists between Open and Close; the active tab is kept in the settings. UI thread
// only.
class NavigatorWindow : public FramedWindow {
public:
    static constexpr Rect kDefaultBounds{39, 117, 300, 269};
    static constexpr std::int32_t kCaptionHeight = 24;
    static constexpr std::int32_t kSearchBoxWidth = 180;
    // The covers: this many pictures of this size, anew at every open.
    static constexpr int kCoverSlots = 50;
    static constexpr int kCoverSize = 100;

    NavigatorWindow();
    ~NavigatorWindow() override;

    // Creates the native window (owned by the main player's, else by the hub's) with the search
    // box, the tabs and pages (hidden until a search opens the panel) and the recommendations,
    // whose fetch starts. False, closed again, when the window cannot be made.
    bool Open();
    // Destroys the children and the native window (the rectangle is kept) and empties the covers.
    void Close();
    bool IsOpen() const { return Hwnd() != platform::kNoWindow; }
    // Open when closed, closed when open.
    void Toggle();
    // The rectangle back to its first place, then Open.
    void ResetPosition();

    // For 0..2 the tab becomes the active one (and shows its page while open).
    void SetActiveTab(int tab);
    int GetActiveTab() const { return tabs_.ActiveTab(); }

    // The search box holds non-blank text.
    bool IsSearching() const { return searching_; }
    // The search panel's height, sliding between 0 and the window's height - 24.
    std::int32_t PanelHeight() const { return panelHeight_; }

    // --- The window's operations ------------------------------------------------------------------
    void Tick(bool force) override;
    void PaintBackground(bool partial) override;
    void OnEditNotify(GuiWidget* child) override;
    void Layout() override;
    void OnCloseButton() override { Close(); }
    // A native window that goes away (with its owner) takes the children along, as Close does.
    void Destroy() override { Close(); }

    // --- The children, for the tests and the probe ------------------------------------------------
    SearchBox& Search() { return search_; }
    NavigatorTabBar& Tabs() { return tabs_; }
    NavigatorSearchPages& Pages() { return pages_; }
    RecommendationPanel& RecommendationsPanel() { return recommendations_; }
    BitmapCache& Covers() { return covers_; }

private:
    BitmapCache covers_;
    SearchBox search_;
    NavigatorTabBar tabs_;
    NavigatorSearchPages pages_;
    RecommendationPanel recommendations_;
    bool searching_ = false;
    std::int32_t panelHeight_ = 0;
};

// The process-wide navigator window.
NavigatorWindow& GetNavigatorWindow();
