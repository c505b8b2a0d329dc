/*
 * Shows a wrapping window of twelve entries onto one kind's top-hits list. Refresh asks for the
 * hits and either turns the spinner on or maps each cell to a list index in cells_. Tick runs it
 * again when the list is marked modified, or once a spinning grid's hits are ready. Painting,
 * hover and presses all go through cells_, which holds indexes and not entries, so the list is
 * read afresh at each use. Create puts the grid on the tick list and Destroy must take it off.
 */
#include "app/radioeditor/TopHitsGrid.h"

#include <algorithm>

#include "app/skins/PlayerSkin.h"
#include "gui/controls/ControlCanvas.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"
#include "online/service/ServiceIds.h"
#include "online/tophits/TopHits.h"

namespace {

// Swaps the top byte for the clamped alpha and keeps the colour: 0xFF123456 with 0x80 gives
// 0x80123456.
std::uint32_t WithAlpha(std::uint32_t rgb, std::int32_t alpha) {
    return (rgb & 0x00FFFFFFu) | (static_cast<std::uint32_t>(std::clamp(alpha, 0, 255)) << 24);
}

// The paging glyphs' cells of "ICON30", one surface per button so that each keeps its own clip.
Surface& PagingGlyph(bool next) {
    static Surface glyphs[2];  // UI thread
    Surface& glyph = glyphs[next ? 1 : 0];
    // Filled on first use. While the sheet is empty the glyph stays empty too, and the next call
    // tries again.
    if (glyph.IsEmpty()) {
        Surface& sheet = Skin::Icon30();
        if (!sheet.IsEmpty() && glyph.Create(30, 30, true)) {
            // The sheet is shared, so the clip that selects the cell is put back afterwards.
            const Rect saved = sheet.ClipRect();
            if (sheet.SetClipRect(next ? 30 : 0, 0, 30, 30)) glyph.DrawSurface(sheet, 0, 0, true);
            sheet.SetClipRect(saved.x, saved.y, saved.w, saved.h);
        }
    }
    return glyph;
}

TopHitsSource gSource;  // UI thread

// Each pointer falls back on its own: a source with only a list still starts the real fetch.
bool StartHits(int kind) { return gSource.start ? gSource.start(kind) : StartTopHits(kind); }
PlayableList<OnlineTrack>* HitsList(int kind) {
    return gSource.list ? gSource.list(kind) : GetTopHitsList(kind);
}

}  // namespace

void SetTopHitsSourceForTesting(const TopHitsSource& source) { gSource = source; }

void TopHitsGrid::Create(std::int32_t kind, GuiContainer* parent) {
    kind_ = kind;
    offset_ = 0;
    // -1 means empty; the zeros of the default initialiser would name entry 0.
    cells_.fill(-1);
    hovered_ = -1;
    if (parent) parent->AddChild(this);
    for (auto [button, next] : {std::pair{&previous_, false}, std::pair{&next_, true}}) {
        button->SetBounds(0, 0, 30, 30);
        button->SetImage(&PagingGlyph(next));
        button->SetNormalAlpha(128);
        button->Create(this);
        // Hidden until Refresh finds more entries than one page holds.
        button->Hide();
    }
    spinner_.Create(20, this);
    Gui::AddTickListener(this);
    Place();
    Refresh();
}

void TopHitsGrid::Destroy() {
    Gui::RemoveTickListener(this);
    previous_.Destroy();
    next_.Destroy();
    spinner_.Destroy();
    Detach();
}

void TopHitsGrid::Place() {
    // The buttons are 30 wide, so w_ - 60 leaves the same 30 pixels on the right as on the left.
    previous_.Move(30, h_ - 39);
    next_.Move(w_ - 60, h_ - 39);
    spinner_.Move(w_ / 2 - 10, h_ / 2 - 20);
}

void TopHitsGrid::OnSize() { Place(); }

// Empties the cells before asking, so that while the hits are awaited no stale index can be
// painted or picked. It does not redraw; Tick and PageBy do that themselves.
void TopHitsGrid::Refresh() {
    previous_.Hide();
    next_.Hide();
    cells_.fill(-1);
    if (!StartHits(kind_)) {
        spinner_.Show();
        return;
    }
    spinner_.Hide();
    PlayableList<OnlineTrack>* list = HitsList(kind_);
    const std::int32_t n = list ? list->Size() : 0;
    // Twelve entries fit one page and need no buttons; thirteen do.
    if (n >= kCells + 1) {
        previous_.Show();
        next_.Show();
    }
    if (n <= 0) return;
    // Brings the offset into 0..n-1, also when it is negative or the list has shrunk: -12 of 50
    // becomes 38. The return above keeps n from being zero here.
    offset_ = ((offset_ % n) + n) % n;
    // Wraps past the end: offset 45 of 50 shows 45 to 49 and then 0 to 6. Stopping at n keeps a
    // short list from repeating entries.
    for (std::int32_t i = 0; i < kCells && i < n; ++i)
        cells_[static_cast<std::size_t>(i)] = (offset_ + i) % n;
}

// Steps the offset and wraps it: 24 + 12 of 30 entries gives 6. With no entries the sum is kept as
// it is, and Refresh wraps it once the list has some.
void TopHitsGrid::PageBy(std::int32_t delta) {
    PlayableList<OnlineTrack>* list = HitsList(kind_);
    const std::int32_t n = list ? list->Size() : 0;
    offset_ += delta;
    if (n > 0) {
        while (offset_ < 0) offset_ += n;
        while (offset_ >= n) offset_ -= n;
    }
    Refresh();
    Redraw();
}

void TopHitsGrid::OnImageButtonClick(GuiWidget* child) {
    if (child == &previous_)
        PageBy(-kCells);
    else if (child == &next_)
        PageBy(kCells);
}

// Relative to the grid. Artists are squares, four to a row; other kinds are wide cells, two to a
// row, and both leave gaps of 5 pixels. Cell 5 is at (96, 86) for artists and at (182, 86)
// otherwise.
Rect TopHitsGrid::CellRect(std::int32_t cell) const {
    if (kind_ == kIdKindArtist) return {10 + 86 * (cell % 4), 86 * (cell / 4), 81, 81};
    return {10 + 172 * (cell % 2), 43 * (cell / 2), 167, 38};
}

// Takes grid coordinates. Empty cells and the gaps give -1, so a result of 0 or more has a valid
// index in cells_.
std::int32_t TopHitsGrid::CellAt(std::int32_t x, std::int32_t y) const {
    for (std::int32_t i = 0; i < kCells; ++i) {
        if (cells_[static_cast<std::size_t>(i)] < 0) continue;
        const Rect r = CellRect(i);
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return i;
    }
    return -1;
}

void TopHitsGrid::Tick(bool force) {
    PlayableList<OnlineTrack>* list = HitsList(kind_);
    if (list && list->IsModified()) {
        // Cleared before Refresh, so that a change marked during it is still seen at the next
        // tick.
        list->SetModified(false);
        Refresh();
        Redraw();
    } else if (spinner_.IsVisible() && StartHits(kind_)) {
        // The fetch was refused while another kind's ran: asked again until it is done.
        Refresh();
        Redraw();
    } else if (force) {
        Redraw();
    }
}

void TopHitsGrid::Paint() {
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    {
        // The inner block ends this clip before the children paint at the bottom.
        ClipScope clip(*canvas, WidgetPaintClip(*this));
        if (!clip.active()) return;
        const Rect r = AbsoluteRect();
        PlayableList<OnlineTrack>* list = HitsList(kind_);
        const GuiFont& font = GetGuiFont(kGuiFontNormal);
        platform::TextFormat format;
        format.lineAlign = platform::TextAlign::Center;
        format.noWrap = true;
        format.ellipsis = true;
        for (std::int32_t i = 0; i < kCells && list; ++i) {
            const std::int32_t entry = cells_[static_cast<std::size_t>(i)];
            if (entry < 0) continue;
            const OnlineTrack track = list->GetAt(entry);
            const Rect cell = CellRect(i);
            const std::int32_t x = r.x + cell.x, y = r.y + cell.y;
            const bool hot = i == hovered_;
            // The colours carry alpha in the top byte: a faint white under the pointer, a faint
            // black otherwise, each fading to nothing.
            canvas->FillGradient(hot ? 0x18FFFFFFu : 0x20000000u, 0x00000000u, x, y, cell.w, cell.h, true);
            canvas->SetColor(WithAlpha(Theme::TextColor(hot), 0xF0));
            if (kind_ == kIdKindArtist) {
                platform::TextFormat centred = format;
                centred.align = platform::TextAlign::Center;
                DrawText(*canvas, font, track.track.name, {x + 2, y + 2, cell.w - 4, cell.h - 4}, &centred);
            } else {
                // Two lines of 18 pixels fill the 38 of the cell, and both end 4 pixels short of
                // its right edge. Only the first artist is named.
                DrawText(*canvas, font, track.track.name, {x + 4, y + 1, 159, 18}, &format);
                if (!track.artists.empty()) {
                    canvas->SetColor(WithAlpha(Theme::TextColor(hot), 0x80));
                    DrawText(*canvas, font, track.artists.front().name, {x + 8, y + 19, 155, 18}, &format);
                }
            }
        }
        // The hint shares the bottom 48 pixels with the paging buttons and waits until Refresh has
        // found the hits ready.
        if (spinner_.IsHidden()) {
            std::u16string hint = u"单击加入电台的";
            hint += GetServiceKindLabel(kind_);
            canvas->SetColor(WithAlpha(Theme::TextColor(false), 0xC0));
            platform::TextFormat centred = format;
            centred.align = platform::TextAlign::Center;
            DrawText(*canvas, font, hint, {r.x, r.y + r.h - 48, r.w, 48}, &centred);
        }
    }
    // Last, so that the buttons and the spinner lie over the cells.
    GuiContainer::Paint();
}

bool TopHitsGrid::MouseMove(std::int32_t x, std::int32_t y) {
    bool childChanged = GuiContainer::MouseMove(x, y);
    childChanged |= UpdateHover(x, y);
    // Asked after the calls above have seen the new position. A cell is hot only while the grid
    // itself counts as hovered.
    const std::int32_t hot = IsHovered() ? CellAt(x, y) : -1;
    if (hot == hovered_) return childChanged;
    hovered_ = hot;
    Redraw();
    return true;
}

bool TopHitsGrid::MouseLeave() {
    const bool changed = GuiContainer::MouseLeave();
    if (hovered_ >= 0) {
        hovered_ = -1;
        Redraw();
    }
    return changed;
}

// Children come first, so a press on a paging button picks nothing. A press on a filled cell is
// consumed even when onPick is not set.
bool TopHitsGrid::LButtonDown() {
    if (GuiContainer::LButtonDown()) return true;
    if (!IsHovered()) return false;
    const std::int32_t cell = CellAt(MouseX(), MouseY());
    if (cell < 0) return false;
    PlayableList<OnlineTrack>* list = HitsList(kind_);
    if (!list) return false;
    // A copy of its own, so the entry stays valid if the callback changes the list.
    const OnlineTrack entry = list->GetAt(cells_[static_cast<std::size_t>(cell)]);
    if (onPick) onPick(entry);
    return true;
}
