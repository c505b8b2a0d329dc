/*
 * Draws the volume as a column and turns mouse input into volume changes. A press or drag goes
 * through SetValue, which stores the level, shows the number and passes the volume on; Refresh
 * goes the other way and takes the level from the player. Tick fades column and number separately.
 * Both paint passes build the column row by row from one small disc, using the same level and disc
 * rows so that colour and alpha agree.
 */
#include "app/skins/VolumeColumn.h"

#include <algorithm>

#include "app/skins/DigitText.h"
#include "engine/player/PlayerCommands.h"
#include "gui/controls/ControlCanvas.h"
#include "gui/elements/StepToward.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/Theme.h"

namespace {

constexpr std::int32_t kDisc = 7;
constexpr std::int32_t kNumberHoldTicks = 20;

}  // namespace

VolumeColumn::~VolumeColumn() { Destroy(); }

void VolumeColumn::Create(GuiContainer* parent, Variant variant) {
    Destroy();
    variant_ = variant;
    if (parent) parent->AddChild(this);
    Gui::AddTickListener(this);
    Refresh();
}

void VolumeColumn::Destroy() {
    Detach();
    pressed_ = false;
}

void VolumeColumn::ApplyVolume(float volume) { SetVolume(volume); }

void VolumeColumn::Refresh() {
    // The 0.1 makes up for float rounding before the cut to an integer: 28.9999 becomes 29 instead
    // of 28. Muting only shows 0; the player's volume is left alone.
    value_ = IsMuted() ? 0 : std::clamp(static_cast<std::int32_t>(GetVolume() * 100.0f + 0.1f), 0, 100);
    alpha_ = 255;
    numberAlpha_ = 255;
    Redraw();
}

void VolumeColumn::SetValue(std::int32_t value) {
    const std::int32_t v = std::clamp(value, 0, 100);
    // An unchanged level returns early, so it is neither sent again nor restarts the number's
    // hold.
    if (v == value_) return;
    value_ = v;
    numberAlpha_ = 192;
    numberHold_ = kNumberHoldTicks;
    ApplyVolume(static_cast<float>(v) * 0.01f);
}

bool VolumeColumn::MouseMove(std::int32_t x, std::int32_t y) {
    bool changed = false;
    if (pressed_) {
        const std::int32_t before = value_;
        // One step per pixel; up is louder.
        SetValue(static_cast<std::int32_t>(std::clamp<std::int64_t>(
            std::int64_t{pressValue_} + pressY_ - y, INT32_MIN, INT32_MAX)));
        changed = value_ != before;
    }
    const bool inside = x >= -3 && x <= w_ && y >= -2 && std::int64_t{y} <= std::int64_t{h_} + 1;
    changed |= inside != hovered_;
    hovered_ = inside;
    return changed;
}

bool VolumeColumn::LButtonDown() {
    // Relies on the hover state left by the last MouseMove.
    pressed_ = hovered_;
    if (!pressed_) return false;
    const std::int32_t y = MouseY();
    // With a height of 50, a press at y 10 gives 80. The hover margin reaches past both ends,
    // where y -2 gives 104 and y 51 gives -2; SetValue clamps them.
    if (h_ > 0) SetValue(static_cast<std::int32_t>((std::int64_t{h_} - y) * 100 / h_));
    // Read back after the clamp, so that the drag starts from the level really shown.
    pressValue_ = value_;
    pressY_ = y;
    Redraw();
    return true;
}

void VolumeColumn::LButtonUp() {
    // Drops to the resting alpha at once; if the mouse is still over the column, the next ticks
    // raise it again.
    alpha_ = targetAlpha_;
    pressed_ = false;
    Redraw();
}

void VolumeColumn::Tick(bool force) {
    const bool active = hovered_ || pressed_;
    bool changed = StepByteToward(alpha_, active ? 255 : targetAlpha_, 16);
    // The number's fade waits until the hold has run out. After that, with no mouse on it, the
    // mini variant's number vanishes while the main one's follows the column.
    if (numberHold_ > 0) {
        --numberHold_;
    } else {
        const std::uint8_t rest = variant_ == Variant::kMini ? 0 : alpha_;
        changed |= StepByteToward(numberAlpha_, active ? 255 : rest, 16);
    }
    if (changed || force) Redraw();
}

void VolumeColumn::MakeDisc() {
    if (!disc_.IsEmpty()) return;
    // A filled circle of radius 27 on 56 x 56, halved three times: a smooth 7 x 7 disc.
    if (!disc_.Create(56, 56, true)) return;
    for (std::int32_t y = 0; y < 56; ++y) {
        std::uint32_t* row = disc_.Row(y);
        for (std::int32_t x = 0; x < 56; ++x) {
            // The centre lies between pixels at 27.5, so doubling keeps the arithmetic whole; the
            // limit is doubled too, hence the factor 4.
            const std::int32_t dx = 2 * x - 55, dy = 2 * y - 55;  // twice the distance from the centre
            row[x] = dx * dx + dy * dy < 4 * 27 * 27 ? 0xFFFFFFFFu : 0x00FFFFFFu;
        }
    }
    disc_.HalveSize();
    disc_.HalveSize();
    disc_.HalveSize();
}

std::int32_t VolumeColumn::DiscRow(std::int32_t row) const {
    // With a height of 50, rows 0 to 2 take disc rows 0 to 2, rows 47 to 49 take 4 to 6, and all
    // between repeat the widest row, 3.
    if (row < 3) return row;
    if (row >= h_ - 3) return std::clamp(kDisc - (h_ - row), 4, kDisc - 1);
    return 3;
}

namespace {

// The first row of the column that is lit for the value.
std::int32_t LevelRow(std::int32_t height, std::int32_t value) {
    // A height of 50 at value 30 gives 35, so rows 35 to 49 are lit. Value 0 gives the height
    // itself and lights none; 100 gives row 0.
    return static_cast<std::int32_t>(height - std::int64_t{height} * value / 100);
}

}  // namespace

void VolumeColumn::Paint() {
    if (alpha_ == 0) return;
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    MakeDisc();
    const Rect abs = AbsoluteRect();
    const std::int32_t level = LevelRow(h_, value_);
    const std::uint32_t action = Theme::ActionColor() & 0x00FFFFFFu;
    if (!disc_.IsEmpty()) {
        for (std::int32_t i = 0; i < h_; ++i) {
            // Narrows the disc to a single row for this pass of the loop, so the draws below put
            // down one line of the column.
            CellScope slice(disc_, Rect{0, DiscRow(i), kDisc, 1});
            if (!slice.active()) continue;
            if (i < level) {
                canvas->DrawSurfaceAlpha(disc_, abs.x, abs.y + i, static_cast<std::uint8_t>(alpha_ / 5));
            } else if (pressed_) {
                canvas->SetColor(action | (std::uint32_t{alpha_} << 24));
                canvas->DrawSurfaceTinted(disc_, abs.x, abs.y + i, 0);
            } else {
                canvas->DrawSurfaceAlpha(disc_, abs.x, abs.y + i, alpha_);
            }
        }
    }
    // The shade on both sides: transparent at the ends, darkest in the middle.
    const std::uint32_t shade = static_cast<std::uint32_t>(variant_ == Variant::kMini ? alpha_ / 8 : alpha_ / 4) << 24;
    const std::int32_t half = h_ / 2;
    for (const std::int32_t sx : {abs.x - 1, abs.x + kDisc}) {
        canvas->FillGradient(0, shade, sx, abs.y, 1, half, true);
        // The lower half takes the odd row, so the two gradients meet without a gap.
        canvas->FillGradient(shade, 0, sx, abs.y + half, 1, h_ - half, true);
    }
    const std::int32_t nx = abs.x + 11;
    const std::int32_t ny = abs.y + (variant_ == Variant::kMini ? 2 : 21);
    if (numberAlpha_ != 0) {
        canvas->SetColor(static_cast<std::uint32_t>(numberAlpha_ / 4) << 24);
        DrawNumberGlow(value_, *canvas, nx, ny);
        DrawNumber(value_, *canvas, nx, ny, numberAlpha_);
    }
}

void VolumeColumn::PaintAlpha() {
    if (alpha_ == 0) return;
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    MakeDisc();
    const Rect abs = AbsoluteRect();
    const std::int32_t level = LevelRow(h_, value_);
    if (!disc_.IsEmpty()) {
        for (std::int32_t i = 0; i < h_; ++i) {
            CellScope slice(disc_, Rect{0, DiscRow(i), kDisc, 1});
            // Unlit rows count with half the alpha here, against a fifth in Paint: 127 and 51 at
            // full alpha.
            if (slice.active())
                canvas->UnionAlpha(disc_, abs.x, abs.y + i, i < level ? static_cast<std::uint8_t>(alpha_ / 2) : alpha_);
        }
    }
    if (numberAlpha_ != 0)
        DrawNumberAlpha(value_, *canvas, abs.x + 11, abs.y + (variant_ == Variant::kMini ? 2 : 21), numberAlpha_);
}
