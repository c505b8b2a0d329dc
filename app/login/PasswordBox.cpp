/*
 * Edits a password line in place. KeyDown and Char change text_, caret_ and allSelected_, then
 * call Changed, which moves the scroll, restarts the blink and tells the parent of new text; Tick
 * advances the blink and the focus fade, and Paint draws from that state. caret_ stays between 0
 * and Length(), counted in characters, and turns into pixels by kDotPitch. The selection is all or
 * nothing, so one flag holds it. The whole text is dropped through Wipe, which zeroes it before
 * the length goes to zero.
 */
#include "app/login/PasswordBox.h"

#include <algorithm>

#include "gui/controls/ControlCanvas.h"
#include "gui/elements/StepToward.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"
#include "platform/window/VirtualKeys.h"

namespace {

// Each focused tick adds 38 to a phase that wraps at 1024, and the caret shows above 450. Starting
// from the rest value 512, it stays visible for 13 ticks, hides on the 14th (1044 wraps to 20) and
// returns 12 ticks later at 476.
constexpr std::int32_t kBlinkStep = 38;
constexpr std::int32_t kBlinkPeriod = 1024;
constexpr std::int32_t kBlinkShownAbove = 450;
constexpr std::int32_t kBlinkRest = 512;
constexpr std::int32_t kFadeStep = 24;
constexpr std::int32_t kInset = 3;
constexpr std::int32_t kDotSide = 7;
constexpr std::uint32_t kCtrlA = 1;

std::uint32_t WithAlpha(std::uint32_t rgb, std::uint32_t alpha) {
    return (rgb & 0x00FFFFFFu) | (alpha << 24);
}

// The volatile pointer keeps the compiler from dropping the zeroing as writes that nobody reads.
// It must come before clear(), after which size() is 0 and the loop would do nothing.
void Wipe(std::u16string& text) {
    volatile char16_t* p = text.data();
    for (std::size_t i = 0; i < text.size(); ++i) p[i] = 0;
    text.clear();
}

// A 7 x 7 disc, row by row.
void FillDot(Surface& canvas, std::int32_t x, std::int32_t y) {
    // Left and right margins per row, giving widths of 3, 5, 7, 7, 7, 5 and 3 pixels.
    static constexpr std::int32_t kInsets[kDotSide] = {2, 1, 0, 0, 0, 1, 2};
    for (std::int32_t row = 0; row < kDotSide; ++row)
        canvas.FillRect(x + kInsets[row], y + row, kDotSide - 2 * kInsets[row], 1);
}

}  // namespace

PasswordBox::~PasswordBox() { Destroy(); }

void PasswordBox::Create(GuiContainer* parent) {
    Destroy();
    created_ = true;
    if (parent) parent->AddChild(this);
    Gui::AddTickListener(this);
}

void PasswordBox::Destroy() {
    Clear();
    Detach();
    created_ = false;
}

void PasswordBox::Clear() {
    Wipe(text_);
    caret_ = 0;
    scroll_ = 0;
    allSelected_ = false;
}

bool PasswordBox::RemoveSelected() {
    if (!allSelected_) return false;
    allSelected_ = false;
    Wipe(text_);
    caret_ = 0;
    return true;
}

std::int32_t PasswordBox::CaretFromX(std::int32_t x) const {
    const std::int32_t inner = x + scroll_ - kInset;
    if (inner < 0 || inner >= w_ - 2 * kInset) return -1;
    // Rounds down to the gap left of the dot: unscrolled, x 48 gives 45 / 10 = 4, or 3 when the
    // text has just 3 characters.
    return std::min(inner / kDotPitch, Length());
}

void PasswordBox::Changed(bool textChanged) {
    const std::int32_t caretX = kDotPitch * caret_;
    if (caretX < scroll_) scroll_ = caretX;
    // In a box 186 wide, 17 characters need no scroll (170 is within 179); the 18th puts the caret
    // at 180 and scroll_ at 1.
    if (caretX - scroll_ > w_ - 7) scroll_ = caretX - w_ + 7;
    blink_ = kBlinkRest;
    caretShown_ = true;
    Redraw();
    if (textChanged && Parent()) Parent()->OnEditNotify(this);
}

bool PasswordBox::KeyDown(std::uint32_t vk, std::intptr_t) {
    using namespace platform;
    switch (vk) {
        case VK_RETURN:
            if (onEnter) onEnter();
            return true;
        case VK_ESCAPE:
            if (onEscape) onEscape();
            return true;
        case VK_TAB:
            if (onTab) onTab();
            return true;
        case VK_BACK:
            if (RemoveSelected()) {
                Changed(true);
            } else if (caret_ > 0) {
                // The caret steps back first and then names the character to drop: with caret 2 in
                // a text of 3, index 1 goes and the caret stays at 1.
                text_.erase(static_cast<std::size_t>(--caret_), 1);
                Changed(true);
            }
            return true;
        case VK_DELETE:
            if (RemoveSelected()) {
                Changed(true);
            } else if (caret_ < Length()) {
                text_.erase(static_cast<std::size_t>(caret_), 1);
                Changed(true);
            }
            return true;
        case VK_LEFT:
            allSelected_ = false;
            if (caret_ > 0) --caret_;
            Changed(false);
            return true;
        case VK_RIGHT:
            allSelected_ = false;
            if (caret_ < Length()) ++caret_;
            Changed(false);
            return true;
        case VK_HOME:
            allSelected_ = false;
            caret_ = 0;
            Changed(false);
            return true;
        case VK_END:
            allSelected_ = false;
            caret_ = Length();
            Changed(false);
            return true;
        default:
            return false;
    }
}

bool PasswordBox::Char(std::uint32_t ch, std::intptr_t) {
    // Ctrl+A selects every character, so that the next key replaces or removes them all; nothing
    // ever copies them out.
    if (ch == kCtrlA) {
        if (!text_.empty()) {
            allSelected_ = true;
            caret_ = Length();
            Changed(false);
        }
        return true;
    }
    // Control characters (Enter, Tab, Backspace come as keys) and anything outside the BMP are
    // no password characters here: one unit is one dot.
    if (ch < 0x20 || ch == 0x7F || ch > 0xFFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return false;
    // Removing the selection comes before the length check, so typing over a full, selected box is
    // accepted; a full box without a selection swallows the character.
    RemoveSelected();
    if (Length() >= kMaxLength) return true;
    if (text_.capacity() < static_cast<std::size_t>(kMaxLength)) {
        // Reserved once, so that growing never leaves a copy of the password behind in freed memory.
        std::u16string grown;
        grown.reserve(kMaxLength);
        grown = text_;
        Wipe(text_);
        text_.swap(grown);
    }
    text_.insert(text_.begin() + caret_, static_cast<char16_t>(ch));
    ++caret_;
    Changed(true);
    return true;
}

bool PasswordBox::LButtonDown() {
    if (!hovered_) return false;
    SetFocus();
    allSelected_ = false;
    // A click outside the inner width gives -1 and keeps the caret, yet still takes the focus and
    // drops the selection.
    const std::int32_t at = CaretFromX(MouseX());
    if (at >= 0) caret_ = at;
    Changed(false);
    return true;
}

void PasswordBox::OnSetFocus() {
    // The next tick goes from 512 to 550, above 450, and so shows the caret at once.
    blink_ = kBlinkRest;
    Redraw();
}

void PasswordBox::OnKillFocus() {
    caretShown_ = false;
    Redraw();
}

void PasswordBox::Tick(bool force) {
    if (!created_) return;
    bool changed = false;
    const bool focused = HasFocus();
    if (focused) {
        blink_ += kBlinkStep;
        if (blink_ >= kBlinkPeriod) blink_ -= kBlinkPeriod;
        const bool shown = blink_ > kBlinkShownAbove;
        changed |= shown != caretShown_;
        caretShown_ = shown;
    } else {
        blink_ = kBlinkRest;
    }
    changed |= StepByteToward(focusFade_, focused || hovered_ ? 255 : 0, kFadeStep);
    if (changed || force) Redraw();
}

void PasswordBox::Paint() {
    if (!created_ || hidden_) return;
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    ClipScope clip(*canvas, WidgetPaintClip(*this));
    if (!clip.active()) return;
    const Rect r = AbsoluteRect();
    const bool focused = HasFocus();
    canvas->SetColor(Theme::PanelColor(false));
    canvas->FillRect(r.x, r.y, r.w, r.h);
    // At full focusFade_ the tint has alpha 31 (255 / 8), so the panel colour below still shows
    // through.
    canvas->SetColor(WithAlpha(Theme::ContrastColor(), focusFade_ / 8));
    canvas->FillRect(r.x, r.y, r.w, r.h);
    canvas->SetColor(WithAlpha(Theme::ContrastColor(), 0x40));
    canvas->DrawRect(r.x, r.y, r.w, r.h);
    if (text_.empty()) {
        canvas->SetColor(WithAlpha(Theme::TextColor(hovered_), 0x80));
        platform::TextFormat format;
        format.align = platform::TextAlign::Center;
        format.lineAlign = platform::TextAlign::Center;
        format.noWrap = true;
        DrawText(*canvas, GetGuiFont(kGuiFontNormal), u"密码", r, &format);
    }
    ClipScope inner(*canvas, Rect{r.x + kInset, r.y, r.w - 2 * kInset, r.h});
    if (!inner.active()) return;
    canvas->SetColor(WithAlpha(Theme::TextColor(true), focused || hovered_ ? 0xE0 : 0xA0));
    if (allSelected_ && !text_.empty()) {
        canvas->SetColor(focused ? 0x40FFFFFFu : 0x20FFFFFFu);
        canvas->FillRect(r.x + kInset - scroll_, r.y + 1, kDotPitch * Length() + 1, r.h - 2);
        canvas->SetColor(WithAlpha(Theme::TextColor(true), focused || hovered_ ? 0xE0 : 0xA0));
    }
    const std::int32_t dotY = r.y + (r.h - kDotSide) / 2;
    // Dot i starts at 10 * i + 5 and the caret before it at 10 * i + 3, 2 wide, so the caret fits
    // between two dots.
    for (std::int32_t i = 0; i < Length(); ++i) FillDot(*canvas, r.x + kDotPitch * i - scroll_ + 5, dotY);
    if (focused && caretShown_) {
        canvas->SetColor(WithAlpha(Theme::TextColor(true), 0xE0));
        canvas->FillRect(r.x + kDotPitch * caret_ - scroll_ + kInset, r.y + 3, 2, r.h - 6);
    }
}
