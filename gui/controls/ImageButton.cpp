/*
 * Runs a glyph button whose opacity follows its state. Mouse handlers set the hover and press
 * flags, Tick steps the alpha toward the level those flags ask for, and both paint passes go
 * through DrawGlyph, so they share one set of checks, one clip and one position. A click is
 * reported on release, and only if the pointer is still over the button.
 */
#include "gui/controls/ImageButton.h"

#include "gui/controls/ControlCanvas.h"
#include "gui/elements/StepToward.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/Theme.h"

namespace {

constexpr std::uint8_t kDisabledAlpha = 16;
constexpr std::int32_t kFadeStep = 24;
constexpr std::uint8_t kPressedTint = 32;

}  // namespace

ImageButton::~ImageButton() { Destroy(); }

void ImageButton::SetImage(Surface* image) {
    image_ = image;
    // The cell is remembered now, so the caller may select another one on a shared sheet
    // afterwards.
    source_ = image ? image->ClipRect() : Rect{};
    offsetX_ = 0;
    offsetY_ = 0;
}

void ImageButton::SetOffset(std::int32_t x, std::int32_t y) {
    offsetX_ = x;
    offsetY_ = y;
}

void ImageButton::Create(GuiContainer* parent) {
    Destroy();
    if (parent) parent->AddChild(this);
    Gui::AddTickListener(this);
}

void ImageButton::Destroy() {
    Detach();
    alpha_ = 0;
    pressed_ = false;
}

void ImageButton::Show() {
    GuiWidget::Show();
    // Jumps straight to the resting or hovered level; the fade from 0 happens only after Create.
    alpha_ = hovered_ ? 255 : normalAlpha_;
}

void ImageButton::Hide() {
    GuiWidget::Hide();
    alpha_ = 0;
    pressed_ = false;
}

void ImageButton::Tick(bool force) {
    if (hidden_) return;
    // Disabled wins over hovered. With the default resting alpha of 192, a fade in from 0 takes
    // 192 / 24 = 8 ticks.
    const std::uint8_t target = !enabled_ ? kDisabledAlpha : (hovered_ ? 255 : normalAlpha_);
    if (StepByteToward(alpha_, target, kFadeStep) || force) Redraw();
}

// Runs `draw(canvas, x, y, down)` with the glyph's cell selected and the widget's clip set, where
// (x, y) is the glyph's place and `down` tells that it is pressed under the pointer.
template <class Draw>
void ImageButton::DrawGlyph(Draw draw) {
    if (alpha_ == 0 || !image_ || image_->IsEmpty()) return;
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    ClipScope clip(*canvas, WidgetPaintClip(*this));
    if (!clip.active()) return;
    CellScope cell(*image_, source_);
    if (!cell.active()) return;
    const Rect abs = AbsoluteRect();
    // A press dragged off the button is drawn as not pressed, matching LButtonUp, which would not
    // count it as a click.
    draw(*canvas, abs.x + offsetX_, abs.y + offsetY_, pressed_ && hovered_);
}

void ImageButton::Paint() {
    DrawGlyph([this](Canvas& canvas, std::int32_t x, std::int32_t y, bool down) {
        if (down) {
            canvas.SetColor(Theme::ActionColor());
            canvas.DrawSurfaceTinted(*image_, x, y + 1, kPressedTint);
        } else {
            canvas.DrawSurfaceAlpha(*image_, x, y, alpha_);
        }
    });
}

void ImageButton::PaintAlpha() {
    DrawGlyph([this](Canvas& canvas, std::int32_t x, std::int32_t y, bool down) {
        // Repeats the shift and opacity choice of Paint, so that the alpha lines up with the glyph
        // drawn there.
        canvas.UnionAlpha(*image_, x, y + (down ? 1 : 0), down ? 255 : alpha_);
    });
}

bool ImageButton::MouseMove(std::int32_t x, std::int32_t y) { return UpdateHover(x, y); }

bool ImageButton::LButtonDown() {
    if (hovered_) {
        pressed_ = true;
        Redraw();
    }
    return pressed_;
}

void ImageButton::LButtonUp() {
    if (!pressed_) return;
    pressed_ = false;
    Redraw();
    // Comes last, so the handler finds pressed_ already cleared and no member is touched after it.
    if (hovered_) Clicked();
}

bool ImageButton::DoubleClick() {
    if (!hovered_) return false;
    // Plays a whole press and release, so Clicked runs once for this event.
    LButtonDown();
    LButtonUp();
    return true;
}

void ImageButton::Clicked() {
    if (GuiContainer* parent = Parent()) parent->OnImageButtonClick(this);
}
