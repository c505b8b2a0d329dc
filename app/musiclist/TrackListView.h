#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

#include "app/lists/ListFilter.h"
#include "app/lists/ListViews.h"
#include "app/musiclist/TrackListViewPaint.h"
#include "core/services/AppMessages.h"
#include "core/util/ByteLock.h"
#include "gui/controls/ControlCanvas.h"
#include "gui/elements/StepToward.h"
#include "gui/skin/PopupCanvas.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/windows/GuiWindow.h"
#include "platform/Messages.h"

// What the three views of a list in the music list window share (local tracks, online tracks,
// radios): zebra rows with hover and playing colours, a play button at the left and a remove
// button at the right of the hovered row with their fades, double click and Enter to play, the
// drop line and the rubber band, the hints of an empty or unmatched list, and filtering by the
// window's search text. The concrete views say what a row shows, what playing and removing a row
// mean, and what their menus hold.
//
// The window's side: Create(parent, rect), SetList(list), SetBounds on layout, SetSearchText on
// every change of the search box. The view holds shared ownership of its list.
//
// Filtered mode shows the filtered copy. Rows of the copy are never acted on themselves: every
// action that reaches an entry (play, rename, trash) goes through FullIndexOfRow to the bound
// list's entry, and removing is off (IsReadOnly). UI thread only.
template <typename L>
class TrackListView : public SelectableListView<L> {
    using Base = SelectableListView<L>;

public:
    using Item = std::remove_cvref_t<decltype(std::declval<const L&>().GetAtUnlocked(0))>;

    // The button under the mouse on the hovered row, or armed by a press.
    enum Button : int { kNoButton = -1, kPlayButton = 0, kRemoveButton = 1 };

    // --- The window's side ------------------------------------------------------------------------
    // Placed at rect in the parent, 21-pixel rows, multi-select; no list yet.
    void Create(GuiContainer* parent, const Rect& rect) {
        this->SetBounds(rect.x, rect.y, rect.w, rect.h);
        Base::Create(parent, kTrackRowHeight, true);
        ResetButtons();
        OnCreated();
    }
    using Base::Create;
    // Shows the list (null shows nothing), unfiltered.
    virtual void SetList(std::shared_ptr<L> list) {
        this->BindList(std::move(list));
        ResetButtons();
        this->Redraw();
    }
    // A text with a non-blank character filters; anything else leaves filtered mode and empties
    // the filtered copy.
    void SetSearchText(std::u16string_view text) {
        bool blank = true;
        for (char16_t c : text) blank = blank && (c == u' ' || c == u'\t' || c == u'\u3000');
        if (blank)
            ClearSearch();
        else
            FillFiltered(text);
        this->Redraw();
    }
    void ClearSearch() {
        this->SetFiltered(false);
        // Emptied keeping its entries' storage until another list is bound: the next search fills
        // it again without allocating each match, and clearing the box frees nothing while the
        // user waits.
        this->FilteredCopy().ClearForRefill();
        ResetButtons();
    }
    // Fills the filtered copy with the entries the text finds and shows it; -1 (nothing) without
    // a bound list, else the number of matches.
    int FillFiltered(std::u16string_view text) {
        L* full = this->FullList();
        if (!full) return -1;
        const int count = FillFilteredCopy(*full, this->FilteredCopy(), ListFilterKey(text));
        ResetButtons();
        this->SetFiltered(true);
        this->UpdateScrollRange();
        return count;
    }

    // Set by the window for albums: no removing, deleting or clearing.
    void SetReadOnly(bool on) { readOnly_ = on; }
    // Read-only, or filtered (the copy is not the list, so nothing may be removed from it).
    bool IsReadOnly() const { return readOnly_ || this->IsFiltered(); }

    int HotButton() const { return hotButton_; }
    int PressedButton() const { return pressedButton_; }
    std::uint8_t ButtonAlpha(int button) const { return buttonAlpha_[button == kRemoveButton ? 1 : 0]; }

    // Whether the hovered row offers its play button: not on the entry that is playing now.
    bool OffersPlayButton(int row) const { return !IsPlayingItem(row); }
    bool OffersRemoveButton() const { return !IsReadOnly(); }

    // The shown list is the one the player plays.
    virtual bool IsPlayingList() const = 0;
    // Plays the shown row (through its entry in the bound list).
    virtual void Activate(int row) = 0;
    // Removes the row's entry from the list (the remove button).
    virtual void RemoveRow(int row) {
        L* list = this->ShownList();
        if (!list || IsReadOnly() || !list->IsValidIndex(row)) return;
        const Item item = list->GetAt(row);
        BeforeRemove(item);
        // The entry is looked up again under the lock: a worker may have moved it meanwhile.
        list->Remove(item);
        AfterRemove();
    }

    // --- Element tree -----------------------------------------------------------------------------
    void Tick(bool force) override {
        bool changed = false;
        for (int b = 0; b < 2; ++b) {
            const std::uint8_t target = hotButton_ == b ? kRowButtonHotAlpha : kRowButtonIdleAlpha;
            changed = StepByteToward(buttonAlpha_[b], target, kRowButtonAlphaStep) || changed;
        }
        if (changed) this->Redraw();
        Base::Tick(force);
    }

    bool MouseMove(std::int32_t x, std::int32_t y) override {
        const bool handled = Base::MouseMove(x, y);
        const int oldHot = hotButton_;
        hotButton_ = kNoButton;
        L* list = this->ShownList();
        const int hover = this->HoverRow();
        if (!this->IsFiltered() && list && list->IsValidIndex(hover)) {
            if (x < kRowButtonWidth) {
                if (OffersPlayButton(hover)) hotButton_ = kPlayButton;
            } else if (x > this->ContentWidth() - kRowButtonWidth) {
                if (OffersRemoveButton()) hotButton_ = kRemoveButton;
            }
        }
        if (hotButton_ != oldHot) {
            this->Redraw();
            return true;
        }
        return handled;
    }

    bool MouseLeave() override {
        const bool changed = Base::MouseLeave();
        const bool hadButton = hotButton_ != kNoButton;
        hotButton_ = kNoButton;
        return changed || hadButton;
    }

    bool LButtonDown() override {
        buttonPressRow_ = this->HoverRow();
        pressedButton_ = hotButton_;
        if (buttonPressRow_ < 0 || pressedButton_ == kNoButton) return Base::LButtonDown();
        // A press on a row button leaves the selection alone.
        this->Redraw();
        return true;
    }

    void LButtonUp() override {
        const int row = buttonPressRow_;
        const int button = pressedButton_;
        const bool counts =
            row >= 0 && row == this->HoverRow() && button == hotButton_ && button != kNoButton;
        buttonPressRow_ = -1;
        pressedButton_ = kNoButton;
        if (button != kNoButton) Gui::RequestCursorRefresh();
        if (counts && button == kPlayButton) {
            Activate(row);
            if (GuiWindow* window = this->TopWindow()) window->Invalidate();
        } else if (counts && button == kRemoveButton) {
            RemoveRow(row);
            this->Redraw();
        }
        Base::LButtonUp();
    }

    bool DoubleClick() override {
        if (this->IsFiltered() || hotButton_ != kNoButton || this->HoverRow() < 0) return false;
        Activate(this->HoverRow());
        Gui::RequestCursorRefresh();
        return true;
    }

    void EnterPressed() override {
        if (L* list = this->ShownList()) Activate(list->FirstSelectedIndex());
    }

    void PaintItems() override {
        Canvas* back = ControlCanvas(*this);
        if (!back) return;
        ClipScope clip(*back, WidgetPaintClip(*this));
        if (!clip.active()) return;
        const Rect view = this->AbsoluteRect();
        L* list = this->ShownList();
        if (!list) return;
        if (list->Size() == 0) {
            if (this->IsFiltered())
                DrawCentredHint(*back, kNoMatchHint, Rect{view.x + 1, view.y, view.w - 2, view.h});
            else
                PaintEmptyHint(*back, view);
            return;
        }
        const std::int32_t width = this->ContentWidth();
        const std::int32_t rowHeight = this->RowHeight();
        const bool playingList = IsPlayingList();
        const bool band = this->IsRubberBand();
        for (int r = this->FirstVisibleRow();; ++r) {
            const std::int64_t top = std::int64_t{r} * rowHeight - this->ScrollOffset();
            if (top >= this->GetHeight()) break;
            Item item;
            {
                ByteLockGuard guard(list->Lock());
                if (!list->IsValidIndex(r)) break;
                if (Item* live = list->MutableAtUnlocked(r)) PrepareItem(*live);
                item = list->GetAtUnlocked(r);
            }
            const bool selected = (item.itemFlags & ITEM_SELECTED) != 0;
            const bool hovered = r == this->HoverRow();
            Canvas& row = Gui::PopupCanvas(this, width, rowHeight);
            row.Fill(TrackRowBackground(r, selected, hovered));
            std::uint32_t state = 0;
            if (playingList && (item.itemFlags & ITEM_FOCUSED)) state |= kRowPlaying;
            if (hovered && !band) state |= kRowHovered;
            PaintItem(row, item, state, r);
            row.SetClipRect(0, 0, width, rowHeight);
            if constexpr (requires { item.IsFailed(); }) {
                if (item.IsFailed()) DrawFailedMark(row);
            }
            if (hovered && !this->IsFiltered()) {
                if (!(state & kRowPlaying))
                    DrawPlayButton(row, buttonAlpha_[0],
                                   pressedButton_ == kPlayButton && hotButton_ == kPlayButton);
                if (!IsReadOnly())
                    DrawRemoveButton(row, width, buttonAlpha_[1],
                                     pressedButton_ == kRemoveButton && hotButton_ == kRemoveButton);
            }
            back->DrawSurface(row, view.x, view.y + static_cast<std::int32_t>(top), true);
        }
        if (this->IsDragging() && this->DropRow() >= 0)
            DrawDropLine(*back, view, width, this->DropRow() * rowHeight - this->ScrollOffset());
        if (band) DrawRubberBand(*back, view, this->RubberBandRect());
    }

protected:
    // What a row shows, drawn into the row canvas (clipped to the row, its background filled).
    // `item` is a copy taken under the list's lock; `row` its shown row.
    virtual void PaintItem(Canvas& canvas, Item& item, std::uint32_t state, int row) = 0;
    // The hint of an empty list, into the window's back buffer over the view's rectangle.
    virtual void PaintEmptyHint(Canvas& back, const Rect& view) = 0;
    // Called under the shown list's lock on the live entry of each row about to be painted.
    virtual void PrepareItem(Item&) {}
    virtual void BeforeRemove(const Item&) {}
    virtual void AfterRemove() {}
    virtual void OnCreated() {}

    // The shown row is the current item of the list that plays.
    bool IsPlayingItem(int row) const {
        L* list = this->ShownList();
        if (!list || !IsPlayingList()) return false;
        ByteLockGuard guard(list->Lock());
        return list->IsValidIndex(row) && (list->GetAtUnlocked(row).itemFlags & ITEM_FOCUSED) != 0;
    }

    // Asks the window (WM_APP_NOTIFY, `code`) to open the row's menu once the click is over;
    // lParam is the bound list's index of the row (-1 below the last row). Nothing without a list.
    void PostRowMenu(std::uintptr_t code, int row) {
        if (!this->ShownList()) return;
        platform::PostMessage(this->TopHwnd(), WM_APP_NOTIFY, code, this->FullIndexOfRow(row));
    }

    // Takes the selected entries out of the shown list (not when read-only or filtered) and
    // selects the entry that took the first one's place; false when nothing was taken.
    bool EraseSelection() {
        L* list = this->ShownList();
        if (!list || IsReadOnly()) return false;
        const int first = list->FirstSelectedIndex();
        if (first < 0) return false;
        list->EraseSelected();
        list->AddToSelection(std::min(first, list->Size() - 1));
        return true;
    }

    void ResetButtons() {
        hotButton_ = kNoButton;
        pressedButton_ = kNoButton;
        buttonPressRow_ = -1;
    }

private:
    bool readOnly_ = false;
    int buttonPressRow_ = -1;
    int hotButton_ = kNoButton;
    int pressedButton_ = kNoButton;
    std::uint8_t buttonAlpha_[2] = {kRowButtonIdleAlpha, kRowButtonIdleAlpha};
};
