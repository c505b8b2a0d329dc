/*
 * Shows a duration in the digit font, with an offset that is kept up to date and an alpha that
 * moves a little on each tick. The offset is worked out when the alignment is set or the time
 * changes, and both paint passes use it, so colour and alpha land on the same pixels. Whether
 * glass is on decides how strong the halo is and whether it adds to the window's alpha.
 */
#include "app/skins/TimeDisplay.h"

#include "app/skins/DigitText.h"
#include "gui/controls/ControlCanvas.h"
#include "gui/elements/StepToward.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/windows/Blur.h"

TimeDisplay::~TimeDisplay() { Destroy(); }

void TimeDisplay::Create(GuiContainer* parent, bool rightAligned) {
    Destroy();
    rightAligned_ = rightAligned;
    Align();
    if (parent) parent->AddChild(this);
    Gui::AddTickListener(this);
}

void TimeDisplay::Destroy() {
    Detach();
    alpha_ = 0;
}

void TimeDisplay::SetRightAligned(bool on) {
    rightAligned_ = on;
    Align();
}

// A width of 60 and a text of 34 give an offset of 26. A width changed later counts only from the
// next call of this method.
void TimeDisplay::Align() { textOffset_ = rightAligned_ ? w_ - DurationTextWidth(timeMs_) : 0; }

// Does not redraw; the result tells the caller that the picture is out of date.
bool TimeDisplay::SetTime(std::int64_t ms) {
    if (ms == timeMs_) return false;
    timeMs_ = ms;
    Align();
    return true;
}

void TimeDisplay::Tick(bool force) {
    // The step stands first so that a forced tick still advances the fade.
    if (StepByteToward(alpha_, hovered_ ? 255 : targetAlpha_, 16) || force) Redraw();
}

void TimeDisplay::Paint() {
    if (alpha_ == 0) return;
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    const Rect abs = AbsoluteRect();
    const std::int32_t x = abs.x + textOffset_;
    // With glass behind the bar a faint halo is enough; over a sharp desktop, which may be as light
    // as the digits, they keep a dark halo of their own.
    const std::uint32_t halo = Aero::IsGlassOn() ? alpha_ / 4u : alpha_;
    canvas->SetColor(halo << 24);
    DrawDurationGlow(timeMs_, *canvas, x, abs.y);
    DrawDuration(timeMs_, *canvas, x, abs.y, alpha_);
}

void TimeDisplay::PaintAlpha() {
    if (alpha_ == 0) return;
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    const Rect abs = AbsoluteRect();
    // With glass on, the halo is left out of the alpha and only the digits add to it.
    if (!Aero::IsGlassOn()) DrawDurationGlowAlpha(timeMs_, *canvas, abs.x + textOffset_, abs.y, alpha_);
    DrawDurationAlpha(timeMs_, *canvas, abs.x + textOffset_, abs.y, alpha_);
}
