/*
 * Keeps a value and a thumb position in step, in both directions. SetValue and SetRange go from
 * the value to a pixel through PlaceThumb, while a drag or a press on the track goes from a pixel
 * to the value through SetThumbPos. Value changes reach the parent at once; Tick lets the
 * displayed value and the two opacities follow. Painting stretches two images built by BuildSkin
 * slice by slice, so a new length needs no new image, but a new thickness, track width, knob size
 * or style does.
 */
#include "gui/controls/ScrollBar.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "gui/controls/ControlCanvas.h"
#include "gui/elements/StepToward.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/Theme.h"

namespace {

constexpr std::int32_t kAlphaStep = 16;
// At 512 the work surface is 4096 by 4096 pixels, 64 MiB at four bytes each.
constexpr std::int32_t kMaxImageSide = 512;

// std::clamp is undefined when the upper bound lies below the lower one, which happens here when
// the track is shorter than the thumb. Raising hi to lo covers that: ClampTo(5, 0, -3) gives 0.
std::int32_t ClampTo(std::int64_t v, std::int64_t lo, std::int64_t hi) {
    return static_cast<std::int32_t>(std::clamp(v, lo, std::max(lo, hi)));
}

}  // namespace

ScrollBar::~ScrollBar() { Destroy(); }

std::int32_t ScrollBar::TrackLength() const { return horizontal_ ? w_ : h_; }

// thumbLength_ counts only the stretch beyond one knob; the drawn thumb is thumbLength_ +
// thickness_ long. With a track of 200, length 40 and thickness 21 the thumb can travel 139 px.
std::int32_t ScrollBar::ThumbTravel() const {
    const std::int64_t travel = std::int64_t{TrackLength()} - thumbLength_ - thickness_;
    return travel > 0 ? static_cast<std::int32_t>(travel) : 0;
}

void ScrollBar::Create(bool horizontal, std::int32_t trackStyle, GuiContainer* parent, std::int32_t knobShape,
                       bool tinted) {
    // Leaves an earlier parent before a new one is joined. It also puts the value back to the
    // minimum, so a value has to be set after Create; the range survives.
    Destroy();
    // The images are drawn eight times larger: keep them within what a surface can hold.
    thickness_ = std::clamp(thickness_, 1, kMaxImageSide);
    trackWidth_ = std::clamp(trackWidth_, 1, kMaxImageSide);
    // Comes after the thickness is clamped, because that is its upper bound.
    knobSize_ = std::clamp(knobSize_, 0, thickness_);
    horizontal_ = horizontal;
    trackStyle_ = trackStyle;
    knobShape_ = knobShape;
    tinted_ = tinted;
    // Half the spare room goes on each side: a bar at y 10 with height 30 and thickness 21 moves
    // to y 14.
    if (horizontal_) SetBounds(x_, y_ + (h_ - thickness_) / 2, w_, thickness_);
    else SetBounds(x_ + (w_ - thickness_) / 2, y_, thickness_, h_);
    BuildSkin();
    if (parent) parent->AddChild(this);
    Gui::AddTickListener(this);
}

// Writes the fields directly instead of calling SetValue, so the parent gets no OnScroll during
// teardown. The range, the sizes and the images stay.
void ScrollBar::Destroy() {
    trackPressed_ = false;
    dragging_ = false;
    value_ = minimum_;
    displayed_ = minimum_;
    Detach();
}

// Both limits are stored before SetValue, which clamps to them. A value of 80 in 0..100 cut to
// 0..50 reports twice: once for the value, now 50, and once for the range.
void ScrollBar::SetRange(std::int32_t a, std::int32_t b) {
    const std::int32_t hi = std::max(a, b);
    const std::int32_t lo = std::min(a, b);
    const bool changed = hi != maximum_ || lo != minimum_;
    maximum_ = hi;
    minimum_ = lo;
    SetValue(value_, true);
    if (changed) ValueChanged();
}

// Maps the value to a pixel, rounding down: a travel of 139, range 0..100 and value 50 give 69. An
// empty range puts the thumb at 0 and avoids the division.
void ScrollBar::PlaceThumb() {
    // The product of a range in milliseconds and a pixel count passes 2^31 within an hour.
    const std::int64_t range = std::int64_t{maximum_} - minimum_;
    std::int64_t pos = 0;
    if (range > 0) pos = std::int64_t{ThumbTravel()} * (std::int64_t{value_} - minimum_) / range;
    const std::int32_t placed = ClampTo(pos, 0, std::int64_t{TrackLength()} - thumbLength_);
    if (placed != thumbPos_) {
        thumbPos_ = placed;
        Redraw();
    }
}

// The value is stored before ValueChanged so that the parent reads the new one, but the thumb is
// placed only afterwards. PlaceThumb runs even for an unchanged value, since the range or the
// thumb length may have changed; it redraws only if the pixel differs.
void ScrollBar::SetValue(std::int32_t value, bool notify) {
    if (!enabled_) return;
    const std::int32_t clamped = std::clamp(value, minimum_, maximum_);
    const bool changed = clamped != value_;
    value_ = clamped;
    if (changed && notify) ValueChanged();
    PlaceThumb();
}

// An update that arrives during a drag is dropped, not kept for later; the first one after the
// release takes effect.
void ScrollBar::SetValueUnlessDragging(std::int32_t value) {
    if (IsDragging()) return;
    SetValue(value, true);
}

void ScrollBar::Reset() {
    SetValue(0, true);
    // Set directly, or Tick would glide down to 0 over several rounds. DisplayValueChanged does
    // not run for this jump.
    displayed_ = 0;
}

// Moves the thumb but not the value. With a track of 200, thickness 21 and length 40, a thumb at
// 150 would end at 211, so it goes back to 139.
void ScrollBar::SetThumbLength(std::int32_t px) {
    thumbLength_ = ClampTo(px, 0, std::int64_t{TrackLength()} - thickness_);
    if (std::int64_t{thumbPos_} + thumbLength_ + thickness_ > TrackLength())
        thumbPos_ = ClampTo(std::int64_t{TrackLength()} - thickness_ - thumbLength_, 0, TrackLength());
}

// A view of 100 in content of 400 on a track of 200 with thickness 21 gives 100 * 179 / 400 - 1 =
// 43. When the content fits the view, SetThumbLength caps the result at 179 and no travel is left.
void ScrollBar::SetProportion(std::int32_t contentSize, std::int32_t viewSize) {
    std::int64_t length = 0;
    if (contentSize > 0 && viewSize > 0)
        length = std::int64_t{viewSize} * (std::int64_t{TrackLength()} - thickness_) / contentSize - 1;
    SetThumbLength(ClampTo(length, 0, INT32_MAX));
}

// The reverse of PlaceThumb, also rounding down, so the two do not round-trip: with travel 139 and
// range 0..100, pixel 70 gives value 50, which PlaceThumb would put at 69. The pixel asked for is
// therefore kept, and a dragged thumb stays under the pointer. Without travel the value is the
// minimum.
void ScrollBar::SetThumbPos(std::int32_t px) {
    const std::int32_t travel = ThumbTravel();
    const std::int32_t pos = std::clamp(px, 0, travel);
    std::int64_t value = minimum_;
    if (travel > 0) value = minimum_ + (std::int64_t{maximum_} - minimum_) * pos / travel;
    const std::int32_t clamped = ClampTo(value, minimum_, maximum_);
    const bool valueChanged = clamped != value_;
    value_ = clamped;
    if (valueChanged) ValueChanged();
    if (pos != thumbPos_) {
        thumbPos_ = pos;
        Redraw();
    }
}

void ScrollBar::ValueChanged() {
    if (GuiContainer* parent = Parent()) parent->OnScroll(this);
}

// The length goes first because the travel depends on it. The closing PlaceThumb matters for a
// disabled bar, where SetValue returns before placing the thumb.
void ScrollBar::OnSize() {
    SetThumbLength(thumbLength_);
    SetValue(value_, true);
    PlaceThumb();
}

// --- Mouse ---------------------------------------------------------------------------------------

bool ScrollBar::MouseMove(std::int32_t x, std::int32_t y) {
    // During a drag the hover flags stay as they are, and SetThumbPos asks for its own redraw,
    // hence false.
    if (dragging_) {
        SetThumbPos(ClampTo(std::int64_t{dragOffset_} + Along(x, y), INT32_MIN, INT32_MAX));
        return false;
    }
    const std::int32_t across = Across(x, y);
    const std::int32_t along = Along(x, y);
    const std::int32_t size = horizontal_ ? h_ : w_;
    const bool over = across >= 0 && across < size && along >= thumbPos_ &&
                      std::int64_t{along} < std::int64_t{thumbPos_} + thumbLength_ + thickness_;
    const bool overChanged = over != overThumb_;
    overThumb_ = over;
    // Called on its own line: inside the || below it would be skipped whenever overChanged is
    // true.
    const bool hoverChanged = UpdateHover(x, y);
    return overChanged || hoverChanged;
}

bool ScrollBar::MouseLeave() {
    const bool hoverChanged = GuiWidget::MouseLeave();
    const bool overChanged = overThumb_;
    overThumb_ = false;
    return hoverChanged || overChanged;
}

// Relies on overThumb_ and hovered_ as the last MouseMove left them; the press itself does no hit
// test.
bool ScrollBar::LButtonDown() {
    dragging_ = false;
    const std::int32_t along = Along(MouseX(), MouseY());
    if (overThumb_) {
        dragging_ = true;
        // The distance from the pointer to the thumb's start, kept for the whole drag so that the
        // thumb does not jump. Thumb at 50, press at 62: offset -12, and a move to 80 puts the
        // thumb at 68.
        dragOffset_ = thumbPos_ - along;
        Redraw();
        return true;
    }
    if (hovered_) {
        // Set before the thumb moves, so IsDragging is already true when ValueChanged runs and
        // program updates hold off until the release. No drag starts: later moves with the button
        // down only update the hover state.
        trackPressed_ = true;
        // The thumb centres on the press.
        SetThumbPos(along - (thumbLength_ + thickness_) / 2);
        // After SetThumbPos, so that an override reads the new value.
        UserPositionSet();
        return true;
    }
    return false;
}

void ScrollBar::LButtonUp() {
    if (dragging_) {
        // Cleared before UserPositionSet, so an override may call SetValueUnlessDragging and have
        // it take effect. A press on the track has already reported and does not do so again here.
        dragging_ = false;
        Redraw();
        UserPositionSet();
    }
    trackPressed_ = false;
}

// --- Tick ----------------------------------------------------------------------------------------

void ScrollBar::Tick(bool force) {
    if (hidden_) return;
    bool changed = StepByteToward(trackAlpha_, hovered_ ? 255 : 192, kAlphaStep);
    // Must precede the knob's fade, which picks its target from overThumb_.
    if (!hovered_) overThumb_ = false;
    changed |= StepByteToward(knobAlpha_, overThumb_ ? 255 : 192, kAlphaStep);
    const std::int64_t gap = std::llabs(std::int64_t{value_} - displayed_);
    // A quarter of the gap plus 1: a gap of 100 gives a step of 26. The 1 keeps the value moving
    // when the gap is below 4, where the shift yields 0.
    const std::int32_t step = ClampTo((gap >> 2) + 1, 1, INT32_MAX);
    if (StepToward(displayed_, value_, step)) DisplayValueChanged();
    if (changed || force) Redraw();
}

// --- Images --------------------------------------------------------------------------------------

namespace {

// A work surface 8 * size on a side, white at alpha 0, whose alpha comes from rule(d²) with d²
// the squared distance from the centre (coordinates n - 1 down to -n), reduced three times 2:1.
template <typename Rule>
void DrawRoundImage(Surface& out, std::int32_t size, Rule rule) {
    // Freed first, so a size of 0 or a failed Create leaves no outdated image behind.
    out.Free();
    if (size <= 0) return;
    const std::int32_t side = size * 8;
    if (!out.Create(side, side, true)) return;
    out.Fill(0x00FFFFFFu);
    const std::int64_t n = side / 2;
    for (std::int32_t row = 0; row < side; ++row) {
        std::uint32_t* p = out.Row(row);
        const std::int64_t cy = n - 1 - row;
        for (std::int32_t col = 0; col < side; ++col) {
            const std::int64_t cx = n - 1 - col;
            p[col] = rule(cx * cx + cy * cy);
        }
    }
    // Three halvings undo the factor of eight, for instance 168, 84, 42, 21. Each final pixel
    // stands for a block of 8 by 8, which smooths the hard edges of the rule.
    out.HalveSize();
    out.HalveSize();
    out.HalveSize();
}

// The alpha is shifted without a mask, so it has to lie in 0..255.
constexpr std::uint32_t White(std::uint32_t alpha) { return (alpha << 24) | 0x00FFFFFFu; }

}  // namespace

void ScrollBar::BuildSkin() {
    // Radii count eighths of a pixel, so half the image is 4 * t. A track 7 px wide has half side
    // 28, r1 25 and r2 27. Comparing squares saves a root per pixel.
    const std::int64_t t = trackWidth_;
    const std::int64_t r1 = 4 * t - 3;
    const std::int64_t r2 = 4 * t - 1;
    const std::int32_t trackStyle = trackStyle_;
    DrawRoundImage(trackImage_, trackWidth_, [=](std::int64_t d2) -> std::uint32_t {
        switch (trackStyle) {
            case kTrackSoft:
                if (d2 < r2 * r2) return White(64);
                if (d2 < r2 * r2 + 8) return 0x40000000u;
                return White(0);
            case kTrackRing:
                return r1 * r1 <= d2 && d2 <= r2 * r2 ? White(255) : White(0);
            case kTrackBand:
                // Ignores the distance, so this track has square ends, unlike the others.
                return White(0x60);
            default:
                return White(0);
        }
    });
    const std::int64_t bigK = thickness_;
    const std::int64_t k = knobSize_;
    const std::int64_t outer = 4 * bigK - 1;
    const std::int64_t inner = 4 * k - 1;
    const std::int32_t shape = knobShape_;
    DrawRoundImage(knobImage_, thickness_, [=](std::int64_t d2) -> std::uint32_t {
        if (shape == kKnobSoftDisc) return d2 < inner * inner ? White(112) : White(0);
        if (d2 < inner * inner) return White(255);
        // The glow fades outward from the disc: with thickness 21 and knob 15, inner is 59 and
        // outer 83, so alpha runs from 128 at 59 to 0 at 83. Requiring bigK > k keeps the divisor
        // above zero.
        if (d2 < outer * outer && bigK > k) {
            const double d = std::sqrt(static_cast<double>(d2));
            const double a = (static_cast<double>(outer) - d) * 128.0 / (4.0 * static_cast<double>(bigK - k));
            return White(static_cast<std::uint32_t>(std::clamp(a, 0.0, 255.0)));
        }
        return White(0);
    });
}

// --- Paint ---------------------------------------------------------------------------------------

namespace {

// Draws a line `length` slices long from an image `size` slices long: the first slices take the
// image's first columns, the last ones its last columns, the rest repeat its middle column, so
// the line gets the image's round ends. draw(slice index, image column) with the column selected.
template <typename Draw>
void ForSlices(Surface& image, bool horizontal, std::int32_t length, Draw draw) {
    const std::int32_t size = horizontal ? image.Width() : image.Height();
    if (size <= 0 || length <= 0) return;
    const std::int32_t across = horizontal ? image.Height() : image.Width();
    const std::int32_t half = size / 2;
    // The image's clip is narrowed to one column per slice and put back at the end, because the
    // same image is used again by the next paint.
    const Rect saved = image.ClipRect();
    for (std::int32_t i = 0; i < length; ++i) {
        std::int32_t column;
        // With an image of 21 and a line of 61, slices 0..10 take columns 0..10, slices 11..50
        // repeat column 10 and slices 51..60 take 11..20. A line of 6 takes 0, 1, 2, 18, 19, 20.
        if (i < length / 2) column = std::min(i, half);
        else column = std::max(size - (length - i), half);
        column = std::clamp(column, 0, size - 1);
        const bool ok = horizontal ? image.SetClipRect(column, 0, 1, across) : image.SetClipRect(0, column, across, 1);
        if (ok) draw(i);
    }
    image.SetClipRect(saved.x, saved.y, saved.w, saved.h);
}

}  // namespace

void ScrollBar::Paint() {
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    ClipScope clip(*canvas, WidgetPaintClip(*this));
    if (!clip.active()) return;
    const Rect abs = AbsoluteRect();
    // The alpha byte is cleared so that each opacity can be OR-ed in below.
    const std::uint32_t text = Theme::TextColor(true) & 0x00FFFFFFu;
    // Places slice i of a line that starts `start` along the axis and `offset` across it.
    const auto at = [&](std::int32_t start, std::int32_t offset, std::int32_t i, std::int32_t& x, std::int32_t& y) {
        x = horizontal_ ? abs.x + start + i : abs.x + offset;
        y = horizontal_ ? abs.y + offset : abs.y + start + i;
    };
    // 1. The track.
    const std::int32_t offset = (thickness_ - trackWidth_) / 2;
    // Track and knob ends share their centres. With length 200, thickness 21 and width 7, the
    // track starts at 7 and is 186 long, so its end caps centre on 10.5 and 189.5, like the knob
    // at either stop.
    const std::int32_t trackLength = ClampTo(std::int64_t{TrackLength()} + trackWidth_ - thickness_, 0, INT32_MAX);
    const std::uint8_t trackOpacity = enabled_ ? trackAlpha_ : static_cast<std::uint8_t>(trackAlpha_ / 4);
    if (tinted_) canvas->SetColor(text | (std::uint32_t{trackOpacity} << 24));
    ForSlices(trackImage_, horizontal_, trackLength, [&](std::int32_t i) {
        std::int32_t x, y;
        at(offset, offset, i, x, y);
        if (tinted_) canvas->DrawSurfaceTinted(trackImage_, x, y, 0);
        else canvas->DrawSurfaceAlpha(trackImage_, x, y, trackOpacity);
    });
    // 2. The thumb.
    if (!enabled_) return;
    // A thumb length of 0 still draws one whole knob.
    const std::int32_t thumbLength = ClampTo(std::int64_t{thumbLength_} + thickness_, 0, INT32_MAX);
    const bool action = dragging_ && overThumb_;
    ForSlices(knobImage_, horizontal_, thumbLength, [&](std::int32_t i) {
        std::int32_t x, y;
        at(thumbPos_, 0, i, x, y);
        if (action) {
            canvas->SetColor((Theme::ActionColor() & 0x00FFFFFFu) | (std::uint32_t{knobAlpha_} << 24));
            canvas->DrawSurfaceTinted(knobImage_, x, y, 0);
            return;
        }
        if (!tinted_) canvas->DrawSurfaceAlpha(knobImage_, x, y, knobAlpha_);
        canvas->SetColor(text | (std::uint32_t{knobAlpha_} << 24));
        canvas->DrawSurfaceTinted(knobImage_, x, y, 0);
    });
}

// Repeats the geometry of Paint for the canvas's alpha, so a change to offsets or lengths there
// has to be made here too. Colours play no part, so there is no case for the dragged thumb.
void ScrollBar::PaintAlpha() {
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    ClipScope clip(*canvas, WidgetPaintClip(*this));
    if (!clip.active()) return;
    const Rect abs = AbsoluteRect();
    const std::int32_t offset = (thickness_ - trackWidth_) / 2;
    const std::int32_t trackLength = ClampTo(std::int64_t{TrackLength()} + trackWidth_ - thickness_, 0, INT32_MAX);
    const std::uint8_t trackOpacity = enabled_ ? trackAlpha_ : static_cast<std::uint8_t>(trackAlpha_ / 2);
    ForSlices(trackImage_, horizontal_, trackLength, [&](std::int32_t i) {
        const std::int32_t x = horizontal_ ? abs.x + offset + i : abs.x + offset;
        const std::int32_t y = horizontal_ ? abs.y + offset : abs.y + offset + i;
        canvas->UnionAlpha(trackImage_, x, y, trackOpacity);
    });
    if (!enabled_) return;
    const std::int32_t thumbLength = ClampTo(std::int64_t{thumbLength_} + thickness_, 0, INT32_MAX);
    ForSlices(knobImage_, horizontal_, thumbLength, [&](std::int32_t i) {
        const std::int32_t x = horizontal_ ? abs.x + thumbPos_ + i : abs.x;
        const std::int32_t y = horizontal_ ? abs.y : abs.y + thumbPos_ + i;
        canvas->UnionAlpha(knobImage_, x, y, knobAlpha_);
    });
}
