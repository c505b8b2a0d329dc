#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/util/ByteLock.h"
#include "gui/lists/ListViewBase.h"
#include "gui/toolkit/GuiLoop.h"
#include "platform/KeyboardState.h"
#include "platform/window/VirtualKeys.h"

// The scrolling list widget over a selectable list type L (a SelectableList of the library; the
// toolkit knows it only by its members): one row per item, mouse and keyboard selection, the drag
// reorder of the selection, and a filtered mode that shows an embedded copy of L holding only the
// matching items. The selection itself lives in the list; the view drives its operations. Draws
// no rows itself: a concrete view paints them (PaintItems) and may answer the context menu,
// Delete and Enter.
//
// The view holds shared ownership of the list it is bound to. The filtered copy has no file and
// is never saved; the actions of a concrete view on a shown row go through FullIndexOfRow, which
// maps a row of the copy back to the bound list's entry. UI thread only; the lists may change on
// workers (each list operation takes the list's lock, and the tick notices a change of size).
template <typename L>
class SelectableListView : public ListViewBase {
public:
    SelectableListView() = default;
    ~SelectableListView() override { Detach(); }

    // Detaches first, creates the scroll bar, stores row height and selection mode, joins the
    // parent and the tick. Binds no list.
    void Create(GuiContainer* parent, std::int32_t rowHeight, bool multiSelect) {
        Detach();
        CreateView(parent, rowHeight, multiSelect);
    }
    // Leaves the parent and the tick, destroys the scroll bar, ends a press and shows no list; the
    // bound list stays bound (BindList or Create before use again).
    void Detach() {
        DetachView();
        shown_ = nullptr;
    }

    // Shows the list (not filtered; the filtered copy is emptied).
    void BindList(std::shared_ptr<L> list) {
        full_ = std::move(list);
        shown_ = full_.get();
        filteredMode_ = false;
        filtered_.Clear();
        filtered_.SetModified(false);
        UpdateScrollRange();
    }
    L* FullList() const { return full_.get(); }
    // The bound list with the view's ownership, for handing it on (to the player).
    const std::shared_ptr<L>& SharedFullList() const { return full_; }
    L* ShownList() const { return shown_; }
    // The copy the filter fills before SetFiltered(true).
    L& FilteredCopy() { return filtered_; }
    bool IsFiltered() const { return filteredMode_; }

    // Shows the filtered copy (centred on its first selected row) or the bound list again;
    // leaving resets the hover row and the bound list's caret and anchor.
    void SetFiltered(bool on) {
        if (on == filteredMode_) return;
        filteredMode_ = on;
        if (on) {
            shown_ = &filtered_;
            UpdateScrollRange();
            CenterOn(filtered_.FirstSelectedIndex());
        } else {
            shown_ = full_.get();
            hoverRow_ = -1;
            if (full_) {
                full_->SetCaretIndex(-1);
                full_->SetAnchorIndex(-1);
            }
            UpdateScrollRange();
        }
    }
    void LeaveFiltered() { SetFiltered(false); }

    // The bound list's index of a shown row: the row itself, or in filtered mode the index of the
    // equal entry of the bound list; -1 when there is none.
    int FullIndexOfRow(int row) const {
        if (!full_ || !shown_ || !shown_->IsValidIndex(row)) return -1;
        if (!filteredMode_) return row;
        return full_->IndexOf(filtered_.GetAt(row));
    }

    // --- Keyboard operations (each keeps the caret visible) ---------------------------------------
    void CaretUp() {
        Navigate([](L& l) { l.MoveCaret(-1); });
    }
    void CaretDown() {
        Navigate([](L& l) { l.MoveCaret(1); });
    }
    void PageUp() {
        Navigate([this](L& l) { l.MoveCaret(-RowsPerPage()); });
    }
    void PageDown() {
        Navigate([this](L& l) { l.MoveCaret(RowsPerPage()); });
    }
    void CaretHome() {
        Navigate([](L& l) { l.CaretToFirst(); });
    }
    void CaretEnd() {
        Navigate([](L& l) { l.CaretToLast(); });
    }
    void ExtendUp() {
        Navigate([](L& l) { l.ExtendCaret(-1); });
    }
    void ExtendDown() {
        Navigate([](L& l) { l.ExtendCaret(1); });
    }
    void ExtendPageUp() {
        Navigate([this](L& l) { l.ExtendCaret(-RowsPerPage()); });
    }
    void ExtendPageDown() {
        Navigate([this](L& l) { l.ExtendCaret(RowsPerPage()); });
    }
    void ExtendHome() {
        Navigate([](L& l) { l.ExtendToFirst(); });
    }
    void ExtendEnd() {
        Navigate([](L& l) { l.ExtendToLast(); });
    }
    void SelectAll() {
        Navigate([](L& l) { l.SelectAll(); });
    }

    // --- Reactions of the concrete views ----------------------------------------------------------
    // A right click released on the row it was pressed on; in a multi-select view the row may lie
    // past the last item (check it with IsValidIndex).
    virtual void ContextMenu(int row) { (void)row; }
    virtual void DeletePressed() {}
    virtual void EnterPressed() {}

    // --- Mouse and keys ---------------------------------------------------------------------------
    bool MouseMove(std::int32_t x, std::int32_t y) override {
        // A move reported where the press was (the desktop's own, or the refresh after a scroll)
        // is no movement: a click on a selected row must not turn into a drag that reorders.
        if ((rubberBand_ || dragging_) && (x != pressMouseX_ || y != pressMouseY_)) moved_ = true;
        const bool pointerMoved = !moveSeen_ || x != lastMoveX_ || y != lastMoveY_;
        moveSeen_ = true;
        lastMoveX_ = x;
        lastMoveY_ = y;
        if (rubberBand_) {
            currentX_ = x;
            currentY_ = y;
            if (shown_) shown_->SelectDragRange(RowAt(y), pressRow_);
        }
        const int oldHover = hoverRow_;
        const int oldDrop = dropRow_;
        hoverRow_ = -1;
        dropRow_ = -1;
        if (y >= 0 && y < h_) {
            if (dragging_ && shown_) {
                int drop = static_cast<int>((std::int64_t{scrollOffset_} + y + 5) / rowHeight_);
                if (drop > shown_->Size()) drop = shown_->Size();
                if (drop <= shown_->GetLastFixedIndex()) drop = -1;
                dropRow_ = drop;
                return dropRow_ != oldDrop;
            }
            if (!dragging_ && x >= 0 && x < ContentWidth()) {
                hoverRow_ = RowAt(y);
                if ((!multiSelect_ || filteredMode_) && !IsSelectableRow(hoverRow_)) hoverRow_ = -1;
            }
        }
        for (GuiWidget* child : std::vector<GuiWidget*>(children_)) {
            if (!HasChild(child)) continue;
            const std::int32_t cx = x - child->GetX();
            const std::int32_t cy = y - child->GetY();
            child->SetMousePosition(cx, cy);
            if (child->IsEnabled() && child->IsVisible() && child->MouseMove(cx, cy)) {
                child->Redraw();
                return true;
            }
        }
        UpdateHover(x, y);
        if (hoverRow_ != oldHover) {
            // Only a row the pointer went to is brought whole into view. The refresh after each
            // step of a soft scroll finds new rows under a resting pointer; scrolling to those
            // would hold back the scroll that moved them there.
            if (pointerMoved) EnsureVisible(hoverRow_);
            return true;
        }
        return rubberBand_ || dropRow_ != oldDrop;
    }

    bool MouseLeave() override {
        const bool changed = GuiContainer::MouseLeave();
        const bool had = hoverRow_ >= 0;
        hoverRow_ = -1;
        moveSeen_ = false;
        if (had) Redraw();
        return changed || had;
    }

    bool LButtonDown() override {
        if (hoverRow_ == -1) {
            if (HasFocus()) {
                KillFocus();
                Redraw();
            }
            return GuiContainer::LButtonDown();
        }
        SetFocus();
        if (filteredMode_) {
            if (filtered_.IsValidIndex(hoverRow_)) {
                const int row = hoverRow_;
                SetFiltered(false);
                filtered_.Select(row);
                if (full_) {
                    const int index = full_->IndexOf(filtered_.GetAt(row));
                    full_->Select(index);
                    CenterOn(index);
                }
            }
        } else if (shown_) {
            const platform::ModifierKeys keys = platform::QueryModifierKeys();
            const bool modifier = keys.ctrl || keys.shift;
            const bool selected = shown_->IsSelected(hoverRow_);
            const bool drag =
                dragReorder_ && hoverRow_ > shown_->GetLastFixedIndex() && !modifier && selected;
            pressMouseX_ = MouseX();
            pressMouseY_ = MouseY();
            if (drag) {
                dragging_ = true;
                moved_ = false;
                dropRow_ = -1;
                pressRow_ = hoverRow_;
            }
            if (multiSelect_) {
                if (modifier || !selected) shown_->ClickSelect(hoverRow_);
                if (!modifier && !drag) {
                    pressRow_ = hoverRow_;
                    rubberBand_ = true;
                    moved_ = false;
                    pressX_ = MouseX();
                    pressY_ = static_cast<std::int32_t>(std::int64_t{MouseY()} + scrollOffset_);
                    currentX_ = MouseX();
                    currentY_ = MouseY();
                }
            } else if (shown_->IsValidIndex(hoverRow_)) {
                shown_->Select(hoverRow_);
            }
        }
        Redraw();
        return true;
    }

    void LButtonUp() override {
        if (dragging_) {
            dragging_ = false;
            if (shown_) {
                if (moved_ && dropRow_ >= 0)
                    shown_->MoveSelectedBefore(dropRow_);
                else if (!moved_)
                    shown_->ClickSelect(pressRow_);
            }
            dropRow_ = -1;
            Redraw();
        }
        if (rubberBand_) {
            rubberBand_ = false;
            if (!moved_ && shown_) shown_->ClickSelect(pressRow_);
            Redraw();
        }
        GuiContainer::LButtonUp();
    }

    bool RButtonDown() override {
        rightPressRow_ = hoverRow_;
        return rightPressRow_ >= 0;
    }

    void RButtonUp() override {
        const int row = rightPressRow_;
        rightPressRow_ = -1;
        if (row >= 0 && row == hoverRow_) ContextMenu(row);
    }

    bool KeyDown(std::uint32_t vk, std::intptr_t) override {
        const platform::ModifierKeys keys = platform::QueryModifierKeys();
        if (keys.alt) return false;
        // A view that selects one row has no select-all and no range: Ctrl+A goes on to the
        // window, and Shift with a movement key moves the one selected row as the key alone does.
        if (keys.ctrl) {
            if (keys.shift || vk != 'A' || !multiSelect_) return false;
            SelectAll();
            return true;
        }
        using namespace platform;
        if (keys.shift && !multiSelect_ && (vk == VK_RETURN || vk == VK_DELETE)) return false;
        if (keys.shift && multiSelect_) {
            switch (vk) {
                case VK_PRIOR:
                    ExtendPageUp();
                    return true;
                case VK_NEXT:
                    ExtendPageDown();
                    return true;
                case VK_END:
                    ExtendEnd();
                    return true;
                case VK_HOME:
                    ExtendHome();
                    return true;
                case VK_UP:
                    ExtendUp();
                    return true;
                case VK_DOWN:
                    ExtendDown();
                    return true;
                default:
                    return false;
            }
        }
        switch (vk) {
            case VK_RETURN:
                EnterPressed();
                return true;
            case VK_DELETE:
                DeletePressed();
                return true;
            case VK_PRIOR:
                PageUp();
                return true;
            case VK_NEXT:
                PageDown();
                return true;
            case VK_END:
                CaretEnd();
                return true;
            case VK_HOME:
                CaretHome();
                return true;
            case VK_UP:
                CaretUp();
                return true;
            case VK_DOWN:
                CaretDown();
                return true;
            default:
                return false;
        }
    }

protected:
    int ShownSize() const override { return shown_ ? shown_->Size() : 0; }
    bool HasShownList() const override { return shown_ != nullptr; }

private:
    template <typename Op>
    void Navigate(Op op) {
        if (!shown_) return;
        op(*shown_);
        EnsureVisibleAtTarget(shown_->GetCaretIndex());
        Gui::RequestCursorRefresh();
        Redraw();
    }

    bool IsSelectableRow(int row) const {
        if (!shown_) return false;
        ByteLockGuard guard(shown_->Lock());
        return shown_->IsValidIndex(row) && shown_->GetAtUnlocked(row).IsSelectable();
    }

    std::shared_ptr<L> full_;
    L* shown_ = nullptr;
    L filtered_;
    bool filteredMode_ = false;
};
