/*
 * Computes the panel's motion in plain integer steps. Step works in a fixed order, the blend and
 * square first, then the fades, then the slideshow; the lyric edge and the logo use what earlier
 * parts have just set, while the blend target uses the lyric alpha left by the previous tick. The
 * counters move by calls and not by clock time, so the caller sets the pace.
 */
#include "app/lyricpanel/PanelAnimation.h"

#include <algorithm>

#include "gui/elements/StepToward.h"

PictureSquare ComputePictureSquare(std::int32_t w, std::int32_t h, std::int32_t blend) {
    PictureSquare s;
    s.smallSize = std::min(5 * h / 8, w / 4);
    s.smallX = s.smallSize / 4;
    s.largeSize = std::min({5 * h / 8, w - 80, 256});
    s.largeX = (w - s.largeSize) / 2;
    // In 300 x 204 the small square is 75 at x 18 and the large one 127 at x 86; blend 128 gives x
    // = 52 and size = 101.
    s.x = s.smallX + (s.largeX - s.smallX) * blend / 256;
    s.size = s.smallSize + blend * (s.largeSize - s.smallSize) / 256;
    s.y = (h - s.size) / 2;
    return s;
}

void PanelAnimation::Restart() {
    pictureAlpha = 0;
    lyricAlpha = 0;
    blend = kBlendLarge;
    slideState = kSlideFlippingIn;
    slideCount = 255;
}

void PanelAnimation::Open() {
    // The window paints no picture at size 0, so none shows until Relayout has run.
    square.size = 0;
    square.smallSize = 0;
    blend = 0;
}

bool PanelAnimation::Relayout(std::int32_t w, std::int32_t h) {
    const PictureSquare next = ComputePictureSquare(w, h, blend);
    const bool changed = next.x != square.x || next.y != square.y || next.size != square.size;
    square = next;
    return changed;
}

PanelTickResult PanelAnimation::Step(const PanelTickInput& in) {
    PanelTickResult result;
    // 1. Without lyrics to show the picture grows into the middle; it slides back faster.
    const std::int32_t target = lyricAlpha <= 32 ? kBlendLarge : 0;
    const std::int32_t distance = blend > target ? blend - target : target - blend;
    // Growing from 0 starts at 256 / 32 + 4 = 12 a tick, shrinking from 256 at 256 / 8 + 2 = 34;
    // the added constants keep the step above zero close to the target.
    if (blend != target) StepToward(blend, target, target > blend ? distance / 32 + 4 : distance / 8 + 2);
    if (Relayout(in.width, in.height)) result.repaint = true;
    // 2.
    const bool nearEnd = in.durationMs > 0 && in.positionMs > in.durationMs - kEndFadeMs;
    // 3.
    const bool picturesShown = in.displayPicture && in.pictureCount > 0 && in.positionMs > 1000 && !nearEnd;
    if (StepByteToward(pictureAlpha, picturesShown ? 255 : 0, picturesShown ? 6 : 10)) result.repaint = true;
    // 4.
    lyricTarget = in.displayPicture && in.pictureCount > 0 ? square.smallSize * 3 / 2 : kLyricEdge;
    // 5.
    if (in.displayLyric) {
        if (StepToward(lyricLeft, lyricTarget, 8)) result.repaint = true;
        const bool lyricsShown = !nearEnd && in.lyricActive;
        if (StepByteToward(lyricAlpha, lyricsShown ? 255 : 0, 8)) result.repaint = true;
    } else if (StepByteToward(lyricAlpha, 0, 16)) {
        result.repaint = true;
    }
    // 6.
    if (StepByteToward(logoAlpha, lyricAlpha == 0 && pictureAlpha == 0 ? 255 : 0, 16)) result.repaint = true;
    // 7.
    if (in.pictureCount > 0) {
        if (slideState == kSlideFlippingOut || slideState == kSlideFlippingIn) {
            if (slideCount <= 0) {
                if (slideState == kSlideFlippingOut) {
                    // The swap falls where the flip is deepest: FlipDepth gives 255 both at the
                    // end of flipping out and at the start of flipping in.
                    result.advancePicture = true;
                    slideState = kSlideFlippingIn;
                    slideCount = 255;
                } else {
                    slideState = kSlideShowing;
                    slideCount = kRestTicks;
                }
            } else {
                // The eased countdown runs 255, 216, 181 and so on; the constant 8 makes sure it
                // reaches zero.
                slideCount = std::max(0, slideCount - slideCount / 8 - 8);
            }
            result.repaint = true;
        } else if (slideCount > 0) {
            --slideCount;
        } else if (!nearEnd && (blend == 0 || blend == kBlendLarge)) {
            // A flip starts only once the layout has settled; a single picture just rests again.
            slideCount = 255;
            if (in.pictureCount > 1) slideState = kSlideFlippingOut;
        }
    }
    return result;
}

std::int32_t PanelAnimation::FlipDepth() const {
    if (slideState == kSlideFlippingOut) return 255 - slideCount;
    if (slideState == kSlideFlippingIn) return slideCount;
    return 0;
}
