#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/musiclist/TrackListView.h"
#include "gui/menus/PopupMenu.h"
#include "library/lists/LocalList.h"

// The local list shown in the music list window: one row per entry with title, artist, album and
// duration; an entry plays on double click, Enter or its play button; the remove button and
// Delete take entries out of the list; the context menu adds files or a folder, renames an entry,
// clears the list, shows the entry's file in its folder or moves it to the desktop's trash.
// UI thread only.
class LocalTrackView : public TrackListView<LocalList> {
public:
    // The menu's ids.
    enum MenuId : std::int32_t {
        kMenuAddFiles = 1,
        kMenuAddFolder = 2,
        kMenuRename = 4,
        kMenuClear = 5,
        kMenuShowInFolder = 6,
        kMenuTrash = 7,
    };

    // The menu's add-files and add-folder items run the window's own commands (which keep the
    // window busy meanwhile); without one set, the pickers open directly.
    void SetAddCommand(std::function<void(std::int32_t menuId)> command) { addCommand_ = std::move(command); }

    bool IsPlayingList() const override;
    void Activate(int row) override;

    // A right click asks the window (WM_APP_NOTIFY, NOTIFY_LOCAL_TRACK_MENU) to open the menu
    // once the click is over; lParam is the bound list's index of the row (-1 below the last
    // row), which the window hands to ShowMenu.
    void ContextMenu(int row) override;
    // Builds the menu for the bound list's entry `index`, tracks it at the pointer and runs the
    // chosen command. Nothing without a list.
    void ShowMenu(int index);
    // The menu ShowMenu opens (empty without a list).
    PopupMenu BuildMenu(int index) const;
    // Runs a menu command on the entry that was at `index` when the menu opened (looked up again,
    // so a list that changed meanwhile is not acted on at the wrong entry).
    void RunMenuCommand(std::int32_t id, const LocalTrack& entry);

    // Removes the selected entries (not when read-only or filtered) and selects the entry that
    // took the first one's place. The player keeps playing.
    void DeletePressed() override;

    // The text a row shows in its duration column.
    static std::u16string DurationText(const LocalTrack& entry);
    // Only entries outside archives, with an absolute path, can go to the trash.
    static bool CanTrash(const LocalTrack& entry);

protected:
    void PaintItem(Canvas& canvas, LocalTrack& entry, std::uint32_t state, int row) override;
    void PaintEmptyHint(Canvas& back, const Rect& view) override;
    void PrepareItem(LocalTrack& entry) override;
    void BeforeRemove(const LocalTrack& entry) override;
    void AfterRemove() override;

private:
    void RenameEntry(const LocalTrack& entry);
    void TrashEntry(const LocalTrack& entry);

    std::function<void(std::int32_t)> addCommand_;
};
