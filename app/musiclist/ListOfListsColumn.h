#pragma once

#include <cstdint>

#include "app/lists/ListViews.h"
#include "gui/menus/PopupMenu.h"

class MusicListWindow;

// One column of lists in the music list window: a single-select list view over one of the
// process-wide collections (albums 2, storage-service lists 11, local lists 7, playlists 3). A
// click shows a list, a double click plays it, a drag reorders the lists after the built-in ones,
// the 5 px right edge resizes the column, and the context menu renames or deletes lists the user
// made. UI thread only.
class ListOfListsColumn : public CollectionListView {
public:
    static constexpr std::int32_t kRowHeight = 22;
    static constexpr std::int32_t kEdgeZone = 5;
    // The item menu's commands.
    static constexpr std::int32_t kCommandRename = 1;
    static constexpr std::int32_t kCommandDelete = 2;

    // Stores the kind and creates the view in the window (row height 22, single-select), bound
    // to the collection (process-wide: the view's share owns nothing).
    void SetKind(MusicListWindow* window, std::uint8_t kind, ListCollection& collection);
    std::uint8_t Kind() const { return kind_; }
    ListCollection* Collection() const { return FullList(); }
    // The column's kind is the kind of the list the player plays.
    bool IsPlayingKind() const;
    // Sets the first column's width and lays the window out (clamped to 50 .. 2/5 of it there).
    void SetWidthAndLayout(std::int32_t width);

    // For a valid row: selects it, then its menu at the pointer, then the command chosen.
    void ShowItemMenu(int row);
    // Renames or deletes the list after asking; anything else, a cancelled question or a list
    // that may not be renamed or deleted changes nothing.
    void RunItemCommand(const ListRef& list, std::int32_t id);

    bool MouseMove(std::int32_t x, std::int32_t y) override;
    bool MouseLeave() override;
    bool LButtonDown() override;
    void LButtonUp() override;
    bool DoubleClick() override;
    void ContextMenu(int row) override;
    void PaintItems() override;

    bool IsResizing() const { return resizing_; }
    bool IsEdgeHovered() const { return edgeHovered_; }

private:
    void PaintEmptyHint();

    MusicListWindow* window_ = nullptr;
    std::uint8_t kind_ = 255;
    bool resizing_ = false;
    bool edgeHovered_ = false;
    std::int32_t dragOffset_ = 0;
};

// The item menu of a list (kind 0): "重命名" (1) when it may be renamed, "删除" (2) when it may be
// deleted; empty for the built-in lists.
PopupMenu BuildListItemMenu(const ListRef& list);
