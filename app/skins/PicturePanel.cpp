/*
 * Cross-fades cover pictures with two images of the panel's inner size: incoming_ is built up from
 * the picture tick by tick, and shown_, which the painters draw, is blended towards it. Refresh
 * restarts the count and picks the transition; Tick advances it, moves to the next slide when the
 * count runs out, and asks for a redraw while the blend runs. Paint and PaintAlpha draw the same
 * image, in colour and into the window's alpha, so their geometry has to match.
 */
#include "app/skins/PicturePanel.h"

#include <algorithm>

#include "app/skins/PlayerSkin.h"
#include "engine/player/PlayerCommands.h"
#include "gui/controls/ControlCanvas.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/Theme.h"
#include "gui/windows/Blur.h"

namespace {

constexpr std::int32_t kBlendTicks = 25;
constexpr std::int32_t kPlaceholderSide = 170;

// Draws src stretched onto (x, y, w, h) of dst at a constant alpha (through a scratch surface
// of dst's size, so that only what shows is scaled).
void BlendScaled(Surface& dst, const Surface& src, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                 std::uint8_t alpha) {
    if (alpha == 0 || w <= 0 || h <= 0 || dst.IsEmpty()) return;
    Surface scratch;
    if (!scratch.Create(dst.Width(), dst.Height(), false)) return;
    scratch.DrawSurface(dst, 0, 0, true);
    scratch.DrawSurfaceScaled(src, x, y, w, h);
    // Only the covered rectangle changes.
    const std::int32_t x0 = std::max(0, x), y0 = std::max(0, y);
    // Summed in 64 bits and then cut to dst, so a large w cannot overflow.
    const std::int32_t x1 = std::min<std::int64_t>(dst.Width(), std::int64_t{x} + w);
    const std::int32_t y1 = std::min<std::int64_t>(dst.Height(), std::int64_t{y} + h);
    if (x1 <= x0 || y1 <= y0) return;
    if (!scratch.SetClipRect(x0, y0, x1 - x0, y1 - y0)) return;
    scratch.SetHasAlpha(false);
    dst.DrawSurfaceAlpha(scratch, x0, y0, alpha);
}

}  // namespace

PicturePanel::~PicturePanel() { Destroy(); }

void PicturePanel::Create(GuiContainer* parent) {
    Destroy();
    // 2 px on each side are left for the frame, matching the offset of 2 in Paint. Without room
    // for an image both surfaces stay empty, and Tick and the painters then draw nothing.
    const std::int32_t iw = w_ - 4, ih = h_ - 4;
    if (iw > 0 && ih > 0 && shown_.Create(iw, ih, false) && incoming_.Create(iw, ih, false)) {
        shown_.Fill(0xFF000000u | Aero::PaintedBorderColor());
        incoming_.Fill(0xFF000000u | Aero::PaintedBorderColor());
    }
    if (parent) parent->AddChild(this);
    Gui::AddTickListener(this);
    Refresh();
}

void PicturePanel::Destroy() {
    Detach();
    shown_.Free();
    incoming_.Free();
    count_ = 0;
    index_ = 0;
}

void PicturePanel::MakePlaceholder() {
    if (!placeholder_.IsEmpty()) return;
    if (!placeholder_.Create(kPlaceholderSide, kPlaceholderSide, false)) return;
    placeholder_.Fill(0xFF000000u | Theme::PanelColor());
    Surface& picture = GetDefaultPicture();
    if (picture.IsEmpty()) return;
    placeholder_.SetColor((Theme::TextColor() & 0x00FFFFFFu) | 0x40000000u);
    placeholder_.DrawSurfaceTinted(picture, 21, 21, 0);
}

void PicturePanel::Refresh() {
    havePicture_ = pictures_ && index_ < pictures_->PictureCount();
    count_ = 0;
    if (!havePicture_) {
        index_ = 0;
        // The placeholder goes straight into incoming_. With no picture to use, Tick does not step
        // it further and just fades shown_ to it over the next 25 ticks.
        if (w_ > 0 && h_ > 0 && !incoming_.IsEmpty()) {
            MakePlaceholder();
            if (!placeholder_.IsEmpty())
                incoming_.DrawSurfaceScaled(placeholder_, 0, 0, incoming_.Width(), incoming_.Height());
            incoming_.SetOpaque();
        }
    }
    kind_ = WasLastMovePrevious() ? kAfterPrevious : kAfterChange;
}

void PicturePanel::StepIncoming(const Surface& picture) {
    const std::int32_t w = incoming_.Width(), h = incoming_.Height();
    // Falls from 24 on the first tick after Refresh to 1 on the 24th; a slide change starts at 25,
    // as Tick sets the count to 0 and goes on.
    const std::int32_t step = kBlendTicks - count_;
    switch (kind_) {
        case kAfterChange: {
            // The new picture zooms in from 8 px per tick larger.
            const std::int32_t grow = 8 * step;
            // At step 24 a 100 px side is drawn at 292 px from -96 with alpha 240, at step 1 at
            // 108 px from -4 with alpha 10.
            BlendScaled(incoming_, picture, -grow / 2, -grow / 2, w + grow, h + grow,
                        static_cast<std::uint8_t>(std::min(255, 10 * step)));
            break;
        }
        case kSlideshow:
            // The mask wraps the negative values into a byte: step 25 gives -4, so 252, and step 1
            // gives -100, so 156.
            BlendScaled(incoming_, picture, 0, 0, w, h, static_cast<std::uint8_t>((4 * step - 104) & 255));
            break;
        default: {
            // The old picture shrinks away under a wash of the border colour; the new one grows
            // back to the full size on top.
            Surface copy(incoming_);
            // Drawn from a copy, as source and target would otherwise be the same image. Each tick
            // shrinks the result of the last, so the shrinking adds up.
            if (w > 2 && h > 2) incoming_.DrawSurfaceScaled(copy, 1, 1, w - 2, h - 2);
            incoming_.SetColor(0x10000000u | (Aero::PaintedBorderColor() & 0x00FFFFFFu));
            incoming_.FillRect(0, 0, w, h);
            // The inset goes from 24 px at alpha 96 to 1 px at alpha 4; a panel too small for the
            // inset skips the draw in BlendScaled.
            BlendScaled(incoming_, picture, step, step, w - 2 * step, h - 2 * step,
                        static_cast<std::uint8_t>(std::min(255, 4 * step)));
            break;
        }
    }
    incoming_.SetOpaque();
}

void PicturePanel::Tick(bool force) {
    ++count_;
    // Refresh sets the count to 0, so this comes on the 376th tick after it. With 3 pictures index
    // 2 is followed by 0; no pictures give 0 without dividing.
    if (count_ > kSlideTicks) {
        count_ = 0;
        const std::size_t n = pictures_ ? pictures_->PictureCount() : 0;
        index_ = n > 0 ? (index_ + 1) % n : 0;
        kind_ = kSlideshow;
    }
    if (incoming_.IsEmpty() || shown_.IsEmpty()) return;
    if (pictures_ && count_ <= kBlendTicks - 1)
        pictures_->UsePicture(index_, [&](const Surface& picture) { StepIncoming(picture); });
    if (count_ <= kBlendTicks) {
        // The weight rises from 10 on tick 1 to 250 on tick 25, and each blend works on the last
        // one's result.
        shown_.DrawSurfaceAlpha(incoming_, 0, 0, static_cast<std::uint8_t>(std::min(255, count_ * 10)));
        shown_.SetOpaque();
        Redraw();
    } else if (force) {
        Redraw();
    }
}

std::uint8_t PicturePanel::PictureAlpha() const {
    if (IsStoppedOrStopping()) return 255;
    // A fade of 71 still gives 192 and the highest, 255, gives 192 - 184 = 8, so the result stays
    // within a byte.
    return static_cast<std::uint8_t>(192 - std::max(0, windowFade_ - 71));
}

bool PicturePanel::ShowsPaused() const {
    return GetPlayDurationMs() > 0 && !IsPlayingOrStarting() && !IsStoppedOrStopping();
}

void PicturePanel::Paint() {
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas || shown_.IsEmpty()) return;
    const Rect abs = AbsoluteRect();
    ClipScope clip(*canvas, abs);
    if (!clip.active()) return;
    canvas->SetColor(0x40000000u);
    canvas->DrawSoftRect(abs.x, abs.y, abs.w, abs.h);
    canvas->SetColor(0x18FFFFFFu);
    canvas->DrawSoftRect(abs.x + 1, abs.y + 1, abs.w - 2, abs.h - 2);
    const std::uint8_t alpha = PictureAlpha();
    if (!ShowsPaused()) {
        canvas->DrawSurfaceAlpha(shown_, abs.x + 2, abs.y + 2, alpha);
        return;
    }
    canvas->DrawSurfaceAlpha(shown_, abs.x + 2, abs.y + 2, static_cast<std::uint8_t>(alpha / 4));
    Surface& player = Skin::Player();
    CellScope cell(player, Rect{64, 0, 32, 32});
    if (!cell.active()) return;
    canvas->SetColor(0xFF808080u);
    canvas->DrawSurfaceTinted(player, abs.x + (abs.w - 32) / 2, abs.y + (abs.h - 32) / 2, 64);
}

void PicturePanel::PaintAlpha() {
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas || shown_.IsEmpty()) return;
    const Rect abs = AbsoluteRect();
    ClipScope clip(*canvas, abs);
    if (!clip.active()) return;
    // The picture is drawn over the body, at 192 while it rests: in the window's alpha it covers
    // the desktop fully then, and fades out with it as the window's fades dim it.
    const bool paused = ShowsPaused();
    // Scaled so that 192 becomes 255. Paused at rest, 192 / 4 = 48 becomes 63; while stopped, 255
    // would become 338 and is cut to 255.
    const std::uint32_t drawn = paused ? PictureAlpha() / 4 : PictureAlpha();
    canvas->UnionAlpha(shown_, abs.x + 2, abs.y + 2,
                       static_cast<std::uint8_t>(std::min<std::uint32_t>(255, drawn * 255 / 192)));
    if (!paused) return;
    Surface& player = Skin::Player();
    CellScope cell(player, Rect{64, 0, 32, 32});
    if (cell.active()) canvas->UnionAlpha(player, abs.x + (abs.w - 32) / 2, abs.y + (abs.h - 32) / 2, 255);
}
