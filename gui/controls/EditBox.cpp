/*
 * Holds the text of a one-line input field together with caret, selection, horizontal scroll and
 * one undo state. User edits share one order: save the undo copy, change the text, measure, then
 * notify the parent. SetText is the exception, as it neither saves nor notifies. Positions count
 * UTF-16 units, and the stepping and snapping helpers keep them from landing inside a surrogate
 * pair. Measure must follow each change of text, caret or selection, because CaretFromX relies on
 * the widths and scroll position it stores.
 */
#include "gui/controls/EditBox.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <utility>

#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/TextDrawing.h"
#include "platform/Clipboard.h"

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The longest head of text that fits in n units without ending on the high half of a pair.
std::size_t FittingLength(std::u16string_view text, std::size_t n) {
    if (text.size() <= n) return text.size();
    // For one letter followed by a pair, n = 2 would cut the pair in half, so only the letter is
    // kept.
    if (n > 0 && IsHighSurrogate(text[n - 1]) && IsLowSurrogate(text[n])) --n;
    return n;
}

}  // namespace

EditBox::~EditBox() { Destroy(); }

// Reserves room for the longest text in both the text and its undo copy. Both reservations are
// made in locals first, so a failed allocation leaves the box destroyed and returns false instead
// of throwing. A maximum of 0 is accepted and gives a box that takes no text.
bool EditBox::Create(std::int32_t maxLength, GuiContainer* parent) {
    Destroy();
    if (maxLength < 0) return false;
    try {
        std::u16string text, undo;
        text.reserve(static_cast<std::size_t>(maxLength) + 1);
        undo.reserve(static_cast<std::size_t>(maxLength) + 1);
        text_ = std::move(text);
        undo_.text = std::move(undo);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    created_ = true;
    maxLength_ = maxLength;
    if (parent) parent->AddChild(this);
    Gui::AddTickListener(this);
    return true;
}

void EditBox::Destroy() {
    Detach();
    dragAnchor_ = -1;
    maxLength_ = 0;
    caret_ = selStart_ = selEnd_ = 0;
    textWidth_ = scrollX_ = caretX_ = selX_ = selWidth_ = 0;
    blink_ = 0;
    caretShown_ = 0;
    undoAvailable_ = false;
    pendingHigh_ = 0;
    // Swapping with a temporary releases the storage; clear() would keep the capacity.
    std::u16string().swap(text_);
    UndoState().text.swap(undo_.text);
    undo_ = UndoState{};
    created_ = false;
}

void EditBox::SetPlaceholder(const char16_t* text) {
    if (text) placeholder_ = text;
    else placeholder_.clear();
}

void EditBox::SetText(const char16_t* text) {
    SetText(text ? std::u16string_view(text) : std::u16string_view());
}

// Cuts the text to the maximum length but applies no digit or control character filter. The caret
// goes to the end and the scroll to 0, after which Measure scrolls just far enough to show the
// caret.
void EditBox::SetText(std::u16string_view text) {
    if (!created_) return;
    text_.assign(text.substr(0, FittingLength(text, static_cast<std::size_t>(maxLength_))));
    caret_ = Length();
    selStart_ = selEnd_ = 0;
    scrollX_ = 0;
    pendingHigh_ = 0;
    Measure();
}

void EditBox::SetInt(std::int64_t n) {
    const std::string digits = std::to_string(n);
    SetText(std::u16string(digits.begin(), digits.end()));
}

// Reads leading blanks, one optional sign and digits up to the first other character: " -12px"
// gives -12. Text without digits gives 0, and a number too large stops at the limit of its sign.
std::int64_t EditBox::GetInt() const {
    if (!HasNonBlankText()) return 0;
    std::size_t i = 0;
    while (i < text_.size() && text_[i] <= u' ') ++i;
    bool negative = false;
    if (i < text_.size() && (text_[i] == u'-' || text_[i] == u'+')) negative = text_[i++] == u'-';
    std::int64_t value = 0;
    for (; i < text_.size() && text_[i] >= u'0' && text_[i] <= u'9'; ++i) {
        const int digit = text_[i] - u'0';
        // Tests before multiplying, so the value never overflows. After 922337203685477580 a digit
        // 7 still fits and gives the maximum, while an 8 returns the limit.
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) {
            return negative ? std::numeric_limits<std::int64_t>::min()
                            : std::numeric_limits<std::int64_t>::max();
        }
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

bool EditBox::HasNonBlankText() const {
    return std::any_of(text_.begin(), text_.end(), [](char16_t c) { return c > u' '; });
}

// There is a single level: each call overwrites the state saved before. It has to run before the
// text or selection is changed.
void EditBox::SaveUndo() {
    undo_.text = text_;
    undo_.scrollX = scrollX_;
    undo_.caret = caret_;
    undo_.selStart = selStart_;
    undo_.selEnd = selEnd_;
    undoAvailable_ = true;
}

// Swaps the current state with the saved one, so a second call brings the undone edit back. The
// parent is notified only when the text itself differs.
void EditBox::Undo() {
    if (!created_ || !undoAvailable_) return;
    const bool changed = undo_.text != text_;
    std::swap(undo_.text, text_);
    std::swap(undo_.scrollX, scrollX_);
    std::swap(undo_.caret, caret_);
    std::swap(undo_.selStart, selStart_);
    std::swap(undo_.selEnd, selEnd_);
    pendingHigh_ = 0;
    Measure();
    dragAnchor_ = -1;
    if (changed) TextChanged();
    Redraw();
}

// Only edits the text and puts the caret where the selection began. Saving undo, measuring and
// notifying are left to the caller, so a replacement counts as one edit.
bool EditBox::RemoveSelection() {
    if (!HasSelection()) return false;
    text_.erase(static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selEnd_ - selStart_));
    caret_ = selStart_;
    selStart_ = selEnd_ = 0;
    return true;
}

void EditBox::Clear() {
    if (!created_ || text_.empty()) return;
    SaveUndo();
    text_.clear();
    caret_ = 0;
    selStart_ = selEnd_ = 0;
    Measure();
    TextChanged();
}

void EditBox::DeleteSelection() {
    if (!created_ || !HasSelection()) return;
    SaveUndo();
    RemoveSelection();
    Measure();
    TextChanged();
}

void EditBox::SelectAll() {
    if (!created_) return;
    selStart_ = 0;
    selEnd_ = Length();
    caret_ = Length();
    Measure();
}

void EditBox::ClearSelection() { selStart_ = selEnd_ = 0; }

// Takes the ends in either order and out of range: in a text of 4 plain letters, 9 and 2 select 2
// to 4. The caret is placed independently of both ends.
void EditBox::Select(std::int32_t start, std::int32_t end, std::int32_t caret) {
    if (!created_) return;
    const auto clamp = [this](std::int32_t i) { return SnapToCharacter(std::clamp(i, 0, Length())); };
    start = clamp(start);
    end = clamp(end);
    if (start > end) std::swap(start, end);
    selStart_ = start;
    selEnd_ = end;
    caret_ = clamp(caret);
    Measure();
}

void EditBox::Backspace() {
    if (!created_ || readOnly_) return;
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    if (caret_ <= 0) return;
    SaveUndo();
    // Steps over a whole character, so a surrogate pair is erased as two units and no half stays
    // behind.
    const std::int32_t from = StepLeft(caret_);
    text_.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(caret_ - from));
    caret_ = from;
    Measure();
    TextChanged();
}

void EditBox::DeleteForward() {
    if (!created_ || readOnly_) return;
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    if (caret_ >= Length()) return;
    SaveUndo();
    const std::int32_t to = StepRight(caret_);
    text_.erase(static_cast<std::size_t>(caret_), static_cast<std::size_t>(to - caret_));
    Measure();
    TextChanged();
}

// Tells whether at least one character would get in, without building the string. Its tests mirror
// those of FilterInsertion and the two must be changed together.
bool EditBox::WouldInsert(std::u16string_view units) const {
    // Selected units count as free because they will be replaced: a full box of 10 with 3 selected
    // has room for 3.
    std::int32_t room = maxLength_ - Length() + (selEnd_ - selStart_);
    for (std::size_t i = 0; i < units.size() && room > 0; ++i) {
        const char16_t c = units[i];
        if (c < u' ' || (digitsOnly_ && (c < u'0' || c > u'9'))) continue;
        if (IsHighSurrogate(c) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            if (room >= 2) return true;
            return false;
        }
        if (IsHighSurrogate(c) || IsLowSurrogate(c)) continue;  // half a pair on its own
        return true;
    }
    return false;
}

// Drops control characters, lone surrogate halves and, in digit mode, anything but 0 to 9, then
// stops when the room is used up. Dropped units take no room.
std::u16string EditBox::FilterInsertion(std::u16string_view units, std::int32_t room) const {
    std::u16string accepted;
    for (std::size_t i = 0; i < units.size() && room > 0; ++i) {
        const char16_t c = units[i];
        if (c < u' ' || (digitsOnly_ && (c < u'0' || c > u'9'))) continue;
        if (IsHighSurrogate(c) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            // A pair goes in whole or ends the insertion.
            if (room < 2) break;
            accepted.push_back(c);
            accepted.push_back(units[++i]);
            room -= 2;
            continue;
        }
        if (IsHighSurrogate(c) || IsLowSurrogate(c)) continue;
        accepted.push_back(c);
        --room;
    }
    return accepted;
}

// Builds the text as it would be after the insertion, with the selection replaced, and checks its
// number without touching the box. A negative maxNumber_ means no limit.
bool EditBox::StaysWithinMaxNumber(std::u16string_view units) const {
    if (!digitsOnly_ || maxNumber_ < 0) return true;
    const auto start = static_cast<std::size_t>(HasSelection() ? selStart_ : caret_);
    const auto selected = static_cast<std::size_t>(HasSelection() ? selEnd_ - selStart_ : 0);
    std::u16string candidate = text_;
    candidate.erase(start, selected);
    candidate.insert(start, FilterInsertion(units, maxLength_ - static_cast<std::int32_t>(candidate.size())));
    std::int64_t value = 0;
    for (const char16_t c : candidate) {
        const std::int64_t digit = c - u'0';
        // Compares without overflowing: for a limit of 255 and a value of 25, a digit 5 passes
        // because 255 - 250 = 5, and a digit 6 is refused.
        if (value > maxNumber_ / 10 || digit > maxNumber_ - value * 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

// Inserts at the caret and moves it behind the new text. The selection must be removed first,
// since the room is computed from the current length alone.
std::int32_t EditBox::InsertFiltered(std::u16string_view units) {
    const std::u16string accepted = FilterInsertion(units, maxLength_ - Length());
    text_.insert(static_cast<std::size_t>(caret_), accepted);
    caret_ += static_cast<std::int32_t>(accepted.size());
    return static_cast<std::int32_t>(accepted.size());
}

void EditBox::Copy() {
    // A masked box never puts its text on the clipboard; Cut refuses for the same reason, so it
    // cannot delete what was not copied.
    if (!created_ || masked_ || !HasSelection()) return;
    platform::SetClipboardText(std::u16string_view(text_).substr(
        static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selEnd_ - selStart_)));
}

void EditBox::Cut() {
    if (!created_ || readOnly_ || masked_ || !HasSelection()) return;
    Copy();
    DeleteSelection();
}

void EditBox::Paste() {
    if (!created_ || readOnly_) return;
    std::u16string clip;
    if (!platform::GetClipboardText(clip)) return;
    // Nothing to take and nothing selected, or a number too large: the text and its undo copy
    // stay as they are.
    if ((!HasSelection() && !WouldInsert(clip)) || !StaysWithinMaxNumber(clip)) return;
    // With a selection this point is reached even if the clipboard holds nothing acceptable; the
    // selection is then simply deleted.
    SaveUndo();
    RemoveSelection();
    InsertFiltered(clip);
    Measure();
    TextChanged();
    Redraw();
}

// Follows the same path as Paste for typed units. A false return means that the text, the
// selection and the undo copy are unchanged.
bool EditBox::TypeUnits(std::u16string_view units) {
    if ((!HasSelection() && !WouldInsert(units)) || !StaysWithinMaxNumber(units)) return false;
    SaveUndo();
    RemoveSelection();
    InsertFiltered(units);
    Measure();
    TextChanged();
    Redraw();
    return true;
}

void EditBox::TextChanged() {
    if (GuiContainer* parent = Parent()) parent->OnEditNotify(this);
}

// Goes back one character: from index 3 behind a pair at 1 and 2 it returns 1. At the start it
// stays at 0.
std::int32_t EditBox::StepLeft(std::int32_t i) const {
    if (i <= 0) return 0;
    if (i >= 2 && IsLowSurrogate(text_[static_cast<std::size_t>(i - 1)]) &&
        IsHighSurrogate(text_[static_cast<std::size_t>(i - 2)]))
        return i - 2;
    return i - 1;
}

std::int32_t EditBox::StepRight(std::int32_t i) const {
    const std::int32_t n = Length();
    if (i >= n) return n;
    if (i + 1 < n && IsHighSurrogate(text_[static_cast<std::size_t>(i)]) &&
        IsLowSurrogate(text_[static_cast<std::size_t>(i + 1)]))
        return i + 2;
    return i + 1;
}

// Moves an index between the halves of a pair to the front of that pair; other indices come back
// unchanged.
std::int32_t EditBox::SnapToCharacter(std::int32_t i) const {
    if (i > 0 && i < Length() && IsHighSurrogate(text_[static_cast<std::size_t>(i - 1)]) &&
        IsLowSurrogate(text_[static_cast<std::size_t>(i)]))
        return i - 1;
    return i;
}

std::u16string EditBox::ShownText() const {
    // One mask character stands for each unit, so caret and selection indices are valid in the
    // shown text as well.
    return masked_ ? std::u16string(text_.size(), kMaskCharacter) : text_;
}

std::int32_t EditBox::PrefixWidth(std::int32_t n) const {
    if (n <= 0) return 0;
    const std::u16string shown = ShownText();
    const float w = MeasureTextWidth(GetGuiFont(kGuiFontNormal),
                                     std::u16string_view(shown).substr(0, static_cast<std::size_t>(n)));
    return static_cast<std::int32_t>(std::lround(w));
}

void EditBox::Measure() {
    if (!created_) return;
    const GuiFont& font = GetGuiFont(kGuiFontNormal);
    textWidth_ = PrefixWidth(Length());
    caretX_ = PrefixWidth(caret_);
    // Scrolls only when the caret would leave the box. With a width of 100 and the caret at 120,
    // the scroll becomes 21 and the caret sits in the last column, 99.
    if (caretX_ - scrollX_ < 0) scrollX_ = caretX_;
    if (caretX_ - scrollX_ >= w_ - 1) scrollX_ = caretX_ + 1 - w_;
    if (HasSelection()) {
        selX_ = PrefixWidth(selStart_);
        const std::u16string shown = ShownText();
        const std::u16string_view selected = std::u16string_view(shown).substr(
            static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selEnd_ - selStart_));
        selWidth_ = static_cast<std::int32_t>(std::lround(MeasureTextWidth(font, selected))) + 1;
    } else {
        selX_ = selWidth_ = 0;
    }
}

std::int32_t EditBox::CaretFromX(std::int32_t x) const {
    // x counts from the left edge of the box, so the scroll is added after the test against the
    // visible end of the text. A click beyond that end gives the last position.
    if (text_.empty()) return caret_;
    if (x >= textWidth_ - scrollX_) return Length();
    x += scrollX_;
    if (x <= 0) return 0;
    // The first character whose right edge reaches x: prefix widths grow with the prefix, so a
    // search over the character boundaries finds it in a few measurements even in a long path.
    std::int32_t lo = 0, hi = Length();  // width(lo) < x <= width(hi)
    // Ends when lo and hi are one character apart, which may be two units.
    while (StepRight(lo) < hi) {
        std::int32_t mid = SnapToCharacter(lo + (hi - lo) / 2);
        // Snapping can pull the middle back onto lo when a pair starts there. Stepping right
        // instead guarantees progress and stays below hi, as the loop condition has shown.
        if (mid <= lo) mid = StepRight(lo);
        if (PrefixWidth(mid) >= x) hi = mid;
        else lo = mid;
    }
    const std::int32_t d = PrefixWidth(lo);
    const std::int32_t e = PrefixWidth(hi);
    // The nearer edge wins: for a character from 20 to 30, an x up to 25 puts the caret before it
    // and 26 puts it behind.
    return d + (e - d) / 2 >= x ? lo : hi;
}
