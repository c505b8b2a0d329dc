// Files dragged onto the music list window: where they point, and what a drop adds them to.
#include "app/musiclist/MusicListWindow.h"
#include "core/io/NativePath.h"
#include "core/util/Log.h"
#include "library/filling/FillingWorkers.h"
#include "library/operations/LibraryOperations.h"
#include "platform/window/WindowMessages.h"

namespace {

// The right and bottom edges are excluded: a rectangle at 0 with width 10 holds x 9 but not 10, so
// neighbours that touch never both claim a point, and a zero width or height holds none.
bool Inside(const Rect& r, std::int32_t x, std::int32_t y) {
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

}  // namespace

// Tests run from the specific to the general, since the children lie inside the window: category
// column, list column, track view, then the window itself. A point over a track area that shows no
// view thus still gives kZoneWindow.
std::int32_t MusicListWindow::DropZoneAt(std::int32_t x, std::int32_t y) const {
    if (!IsEnabled() || !IsOpen()) return kZoneNone;
    if (!category_.IsHidden() && Inside(category_.GetRect(), x, y)) return kZoneCategory;
    for (const ListOfListsColumn& column : columns_)
        if (column.IsVisible() && column.Parent() == this && Inside(column.GetRect(), x, y))
            return kZoneColumn;
    if (Inside(area_->ShownRect(), x, y)) {
        switch (area_->Shown()) {
            case TrackViewKind::Local:
                return kZoneLocal;
            case TrackViewKind::Online:
                return kZoneOnline;
            case TrackViewKind::Radio:
                return kZoneRadio;
            case TrackViewKind::None:
                break;
        }
    }
    return Inside(Rect{0, 0, w_, h_}, x, y) ? kZoneWindow : kZoneNone;
}

// Only kZoneLocal adds to the displayed list straight away; the other zones first create a list.
// True means there was a list to add to, not that each file was taken, since
// AddDropToDisplayedList gives no result that is used here.
bool MusicListWindow::AddDrop(const std::vector<std::u16string>& paths, std::int32_t zone) {
    if (paths.empty() || zone <= kZoneNone) return false;
    BeginBusy();
    bool added = true;
    if (zone == kZoneLocal) {
        AddDropToDisplayedList(paths);
    } else if (CreateLocalListFromDrop(paths)) {
        // The new list is selected, and so displayed.
        AddDropToDisplayedList(paths);
    } else {
        // Poured into whichever list happens to be displayed, the files would land where nobody
        // dropped them.
        LogLine("the dropped files were not added: no local list could be made for them");
        added = false;
    }
    EndBusy();
    return added;
}

void MusicListWindow::DragEnter(const DragData&, std::int32_t x, std::int32_t y, std::uint32_t keys,
                                std::uint32_t& effect) {
    DragOver(x, y, keys, effect);
}

void MusicListWindow::DragOver(std::int32_t x, std::int32_t y, std::uint32_t, std::uint32_t& effect) {
    const std::int32_t zone = DropZoneAt(x, y);
    effect = zone != kZoneNone ? platform::DROPEFFECT_COPY : platform::DROPEFFECT_NONE;
    // DragOver repeats while the pointer moves, so the repaint waits for a change of zone.
    if (zone != dropZone_) {
        dropZone_ = zone;
        Invalidate();
    }
}

void MusicListWindow::DragLeave() {
    if (dropZone_ == kZoneNone) return;
    dropZone_ = kZoneNone;
    Invalidate();
}

void MusicListWindow::Drop(const DragData& data, std::int32_t x, std::int32_t y, std::uint32_t,
                           std::uint32_t& effect) {
    // The zone is taken afresh from the drop point, so it does not depend on the last DragOver.
    const std::int32_t zone = DropZoneAt(x, y);
    std::vector<std::u16string> paths;
    paths.reserve(data.paths.size());
    for (const std::string& path : data.paths) paths.push_back(FromNativePath(path));
    const bool added = AddDrop(paths, zone);
    effect = added ? platform::DROPEFFECT_COPY : platform::DROPEFFECT_NONE;
    // Clears the overlay after a refused drop too.
    DragLeave();
}
