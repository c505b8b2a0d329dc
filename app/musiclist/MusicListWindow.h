#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/musiclist/CategoryColumn.h"
#include "app/musiclist/ListOfListsColumn.h"
#include "app/musiclist/MusicListMenuBar.h"
#include "app/musiclist/TrackArea.h"
#include "gui/controls/BusySpinner.h"
#include "gui/controls/SearchBox.h"
#include "gui/menus/MenuBarItems.h"
#include "gui/menus/PopupMenu.h"
#include "gui/surface/ImageRef.h"
#include "gui/windows/FramedWindow.h"

// The library window: a resizable framed tool window with the New, Edit and View drop-downs and
// the search box on top, the category column on the left, the column of the selected category's
// lists beside it and, on the right, the track area showing the selected list. Files dropped on a
// local list go into it; dropped anywhere else they make a new local list. While files are added
// the window is busy: its children hide behind a spinner and a progress bar. One process-wide
// object (GetMusicListWindow); its native window exists between Open and Close. UI thread only.
class MusicListWindow : public FramedWindow {
public:
    // The menu kinds of the drop-downs, reported with each choice.
    static constexpr std::int32_t kNewMenu = 1;
    static constexpr std::int32_t kEditMenu = 2;
    static constexpr std::int32_t kViewMenu = 3;
    // Drop zones: where a drag points.
    static constexpr std::int32_t kZoneNone = 0;
    static constexpr std::int32_t kZoneWindow = 1;
    static constexpr std::int32_t kZoneCategory = 2;
    static constexpr std::int32_t kZoneColumn = 3;
    static constexpr std::int32_t kZoneLocal = 4;
    static constexpr std::int32_t kZoneOnline = 5;
    static constexpr std::int32_t kZoneRadio = 6;
    static constexpr Rect kDefaultBounds{641, 117, 380, 269};
    static constexpr std::int32_t kProgressWidth = 200;
    static constexpr std::int32_t kHighlightStep = 36;

    MusicListWindow();
    ~MusicListWindow() override;

    // Creates the native window (owned by the main player's, else by the hub) with its children
    // and shows the selected category and list. False, closed again, when the window cannot be made.
    bool Open();
    // Leaves busy, destroys the children and the native window (the rectangle is kept).
    void Close();
    bool IsOpen() const { return Hwnd() != platform::kNoWindow; }
    // The rectangle back to its first place, then Open.
    void ResetPosition();
    // A command-line path, added to the default local list while the window shows itself busy.
    void AddCommandLinePath(std::u16string_view path);
    // The now-playing changed: the shown view centres the current entry when it shows the list
    // that plays.
    void RefreshNowPlaying();
    // The selected tab's column, then its list.
    void ShowSelectedCategory();
    // The selected list of the selected tab in the matching view.
    void ShowSelectedList();
    // The bracket around every addition of files; brackets nest, and the children show again when
    // the outermost one ends.
    void BeginBusy();
    void EndBusy();
    // Empties the search box; every view leaves filtered mode.
    void ClearSearch();
    // The list columns' width (clamped and stored by the layout).
    void SetColumnWidthAndLayout(std::int32_t width);

    // --- The drop-downs ---------------------------------------------------------------------------
    // The menu models as they would open now.
    PopupMenu BuildNewMenu();
    PopupMenu BuildEditMenu() const;
    PopupMenu BuildViewMenu() const;
    // Open the drop-down of menu bar item 0, 1 or 2 below the bar.
    void ShowNewMenu();
    void ShowEditMenu();
    void ShowViewMenu();
    void NewMenuCommand(std::intptr_t id);
    void EditMenuCommand(std::intptr_t id);
    void ViewMenuCommand(std::intptr_t id);
    // The item menu of the column of that kind.
    void ShowItemMenu(std::uint8_t kind, int row);
    // Where a drag at the window point points.
    std::int32_t DropZoneAt(std::int32_t x, std::int32_t y) const;
    // Adds the dropped paths: into the shown local list for the local zone, else into a new local
    // list named after the first path; a drop whose list cannot be made is refused (false).
    bool AddDrop(const std::vector<std::u16string>& paths, std::int32_t zone);

    // --- The window's operations ------------------------------------------------------------------
    void Layout() override;
    void Tick(bool force) override;
    void PaintBackground(bool partial) override;
    void PaintOverlay() override;
    void OnEditNotify(GuiWidget* child) override;
    void OnChildFocus(GuiWidget* child) override;
    std::intptr_t HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void DragEnter(const DragData& data, std::int32_t x, std::int32_t y, std::uint32_t keys,
                   std::uint32_t& effect) override;
    void DragOver(std::int32_t x, std::int32_t y, std::uint32_t keys, std::uint32_t& effect) override;
    void DragLeave() override;
    void Drop(const DragData& data, std::int32_t x, std::int32_t y, std::uint32_t keys,
              std::uint32_t& effect) override;
    void OnCloseButton() override { Close(); }
    // A native window that goes away (with its owner) takes the children along, as Close does.
    void Destroy() override { Close(); }

    // --- State, for the tests and the probe -------------------------------------------------------
    MenuBar& Bar() { return menuBar_; }
    SearchBox& Search() { return search_; }
    CategoryColumn& Categories() { return category_; }
    // The column of a kind (2, 11, 7, 3), or null.
    ListOfListsColumn* ColumnOfKind(std::uint8_t kind);
    // The visible column, or null.
    ListOfListsColumn* ShownColumn();
    TrackArea& Tracks() { return *area_; }
    // The area the window builds its views with (before Open).
    void SetTrackArea(std::unique_ptr<TrackArea> area) { area_ = std::move(area); }
    BusySpinner& Spinner() { return spinner_; }
    bool IsBusy() const { return busy_ > 0; }
    std::int32_t Progress() const { return progress_; }
    std::int32_t DropZone() const { return dropZone_; }
    std::int32_t HighlightAlpha() const { return highlightAlpha_; }
    bool HighlightCoversTracks() const { return highlightTarget_; }

private:
    void FillMenuBarItems();
    void PaintDropOverlay(Canvas& buffer);
    void PaintBusyProgress(Canvas& buffer);

    MenuBarItemList items_;
    MusicListMenuBar menuBar_;
    std::array<ImageRef, 3> newIcons_{};
    SearchBox search_;
    CategoryColumn category_;
    // Kinds 2, 11, 7 and 3; one rectangle, at most one shown.
    std::array<ListOfListsColumn, 4> columns_;
    std::unique_ptr<TrackArea> area_;
    BusySpinner spinner_;
    // Open BeginBusy brackets: a path handed over while a drop or an add runs nests one inside.
    std::int32_t busy_ = 0;
    std::int32_t progress_ = 0;
    std::int32_t dropZone_ = kZoneNone;
    std::int32_t highlightAlpha_ = 0;
    bool highlightTarget_ = false;
};

// The process-wide music list window.
MusicListWindow& GetMusicListWindow();
