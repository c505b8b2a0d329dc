#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "app/musiclist/ListSorting.h"
#include "gui/surface/Rect.h"

class GuiContainer;
class GuiWidget;
class ListCollection;
class LocalList;
class OnlineList;

// Which of the three track views the music list window shows on its right.
enum class TrackViewKind {
    None,
    Local,   // a local list's tracks
    Online,  // an album's or a playlist's tracks
    Radio,   // a collection of radios
};

// The right part of the music list window: the local, online and radio views, of which at most
// one is shown. The window hands it the selected list and the search text and asks it for what
// its menus and drop zones need; the views themselves are the area's business. Every call acts on
// the shown view unless it says otherwise. UI thread only.
class TrackArea {
public:
    virtual ~TrackArea() = default;

    // Creates the three views in the window (row height 21, multi-select), all hidden.
    virtual void Create(GuiContainer* window) = 0;
    // Detaches the three views (they let go of their lists).
    virtual void Detach() = 0;
    // The track views take `tracks`, the radio view `radios`.
    virtual void Layout(const Rect& tracks, const Rect& radios) = 0;
    // The window's own add-files (folder false) and add-folder commands, which keep the window
    // busy while they run, for the local view's menu to use in place of opening the pickers.
    virtual void SetAddCommand(std::function<void(bool folder)> command) { (void)command; }

    // Hides all three views.
    virtual void HideAll() = 0;
    // Shows one view bound to the list (the view shares its ownership); a null list shows nothing.
    virtual void ShowLocal(std::shared_ptr<LocalList> list) = 0;
    virtual void ShowOnline(std::shared_ptr<OnlineList> list, bool readOnly) = 0;
    virtual void ShowRadios(ListCollection& radios) = 0;
    virtual TrackViewKind Shown() const = 0;
    // The shown view's rectangle in window coordinates; empty when none is shown.
    virtual Rect ShownRect() const = 0;
    // The shown view's widget (focus and hit tests), or null.
    virtual GuiWidget* ShownView() = 0;

    // The search: a text with a non-blank character fills the shown view's filtered copy and
    // shows it; any other text makes every view leave filtered mode with its copy emptied.
    virtual void Filter(std::u16string_view text) = 0;
    // Every view leaves filtered mode and empties its copy.
    virtual void ClearFilter() = 0;
    // The shown view shows its filtered copy again as it was left (the search box took the focus
    // back with its text).
    virtual void ResumeFilter() = 0;
    virtual bool IsFiltered() const = 0;

    // When the shown view shows the list (or the kind of radios) the player plays, it centres the
    // current entry.
    virtual void CenterOnPlaying() = 0;

    // What the Edit menu acts on: read-only (an album) or filtered views offer nothing.
    virtual bool IsReadOnly() const = 0;
    // Entries of the shown view's own list (not of its filtered copy), and how many are selected.
    virtual int FullSize() const = 0;
    virtual int SelectedCount() const = 0;
    virtual void SelectAllItems() = 0;
    virtual void ClearSelection() = 0;
    virtual void InvertSelection() = 0;
    virtual void DeleteSelected() = 0;
    virtual void DeleteAll() = 0;
    // Sorts the shown view's list (radios only by name).
    virtual void SortBy(ListSortKey key) = 0;

    // The context menu of a row of the view of that kind, which the view asked the window for
    // through its message loop (NOTIFY_LOCAL_TRACK_MENU, NOTIFY_ONLINE_TRACK_MENU,
    // NOTIFY_RADIO_MENU). Views without a menu take nothing.
    virtual void ShowRowMenu(TrackViewKind kind, int row) {
        (void)kind;
        (void)row;
    }
};

// The area the window builds its views with.
std::unique_ptr<TrackArea> MakeTrackArea();
