#pragma once

#include <cstdint>
#include <memory>

#include "app/musiclist/TrackListView.h"
#include "gui/menus/PopupMenu.h"
#include "gui/surface/ImageRef.h"
#include "library/collections/ListCollection.h"

// One collection of radios shown in the music list window (artist radios, featured radios or
// element radios) as a list of names: playing a row starts that radio, removing a row deletes the
// radio, and the menu opens the radio's information page, or edits and renames an element radio.
// UI thread only.
class RadioView : public TrackListView<ListCollection> {
public:
    enum MenuId : std::int32_t { kMenuEdit = 1, kMenuRename = 2, kMenuInfo = 3 };

    // The view's shared pointer to a process-wide collection (which it does not own).
    static std::shared_ptr<ListCollection> Shared(ListCollection& collection);

    // The view is shown and the selected tab is of the kind that plays.
    bool IsPlayingList() const override;
    // Makes the row's radio the collection's current one and starts it.
    void Activate(int row) override;
    // Deletes the row's radio (unless read-only).
    void RemoveRow(int row) override;
    // Posts NOTIFY_RADIO_MENU with the bound collection's index of the row (-1 below the rows).
    void ContextMenu(int row) override;
    void ShowMenu(int index);
    PopupMenu BuildMenu(int index) const;
    void RunMenuCommand(std::int32_t id, const ListRef& radio);

    // Delete: every selected radio is deleted, then the one that took the first one's place is
    // selected. DeleteSelected (the Edit menu) selects nothing new; DeleteAll deletes every radio.
    void DeletePressed() override;
    void DeleteSelected();
    void DeleteAll();

protected:
    void PaintItem(Canvas& canvas, ListRef& radio, std::uint32_t state, int row) override;
    void PaintEmptyHint(Canvas& back, const Rect& view) override;

private:
    // Deletes the radios at the indexes, from the last one down (each delete moves the rest).
    void DeleteRadios(bool selectedOnly);

    mutable ImageRef icon_;
};
