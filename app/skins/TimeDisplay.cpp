#include "app/skins/TimeDisplay.h"

#include "app/skins/DigitText.h"
#include "gui/controls/ControlCanvas.h"
#include "gui/elements/StepToward.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/GuiLoop.h"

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

void TimeDisplay::Align() { textOffset_ = rightAligned_ ? w_ - DurationTextWidth(timeMs_) : 0; }

bool TimeDisplay::SetTime(std::int64_t ms) {
    if (ms == timeMs_) return false;
    timeMs_ = ms;
    Align();
    return true;
}

void TimeDisplay::Tick(bool force) {
    if (StepByteToward(alpha_, hovered_ ? 255 : targetAlpha_, 16) || force) Redraw();
}

void TimeDisplay::Paint() {
    if (alpha_ == 0) return;
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    const Rect abs = AbsoluteRect();
    const std::int32_t x = abs.x + textOffset_;
    canvas->SetColor(static_cast<std::uint32_t>(alpha_ / 4) << 24);
    DrawDurationGlow(timeMs_, *canvas, x, abs.y);
    DrawDuration(timeMs_, *canvas, x, abs.y, alpha_);
}

void TimeDisplay::PaintAlpha() {
    if (alpha_ == 0) return;
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    const Rect abs = AbsoluteRect();
    DrawDurationAlpha(timeMs_, *canvas, abs.x + textOffset_, abs.y, alpha_);
}
