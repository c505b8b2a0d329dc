/*
 * Paints the visible recommendation rows. Paint composes each row on a separate canvas and copies
 * it to its place in the view, then lets the container paint. PaintRow builds the row in layers:
 * cover, colour wash, shade and play picture, then the two texts. The hover, press and fade values
 * it uses are set by the mouse handlers and the tick.
 */
#include <algorithm>
#include <cmath>

#include "app/musiclist/TrackListViewPaint.h"
#include "app/navigator/RecommendationList.h"
#include "app/skins/PlayerSkin.h"
#include "core/util/ByteLock.h"
#include "gui/controls/ControlCanvas.h"
#include "gui/skin/PopupCanvas.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/ColorMath.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"
#include "library/tracks/RecommendedTrack.h"
#include "online/images/BitmapCache.h"
#include "online/recommend/Recommendations.h"

namespace {

constexpr std::int32_t kCover = 58;

// A black square with corners rounded to a 12-pixel radius over (7, 7, 44, 44), anti-aliased:
// the ring a 24-pixel pen with round joins draws around (19, 19, 20, 20).
void DrawRoundedShade(Canvas& canvas, std::uint8_t alpha) {
    if (alpha == 0) return;
    constexpr float kRadius = 12.0f;
    for (std::int32_t y = 7; y < 51; ++y) {
        for (std::int32_t x = 7; x < 51; ++x) {
            // The distance is taken from the nearest point of the inner square 19..39, so sides
            // and corners share one formula. Pixel (7, 30) is 11.5 away and fully covered; (10,
            // 10) is about 12.02 away and covered by 0.48; (7, 7) is about 16.3 away and left out.
            const float cx = std::clamp(x + 0.5f, 19.0f, 39.0f);
            const float cy = std::clamp(y + 0.5f, 19.0f, 39.0f);
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            const float cover = std::clamp(kRadius + 0.5f - d, 0.0f, 1.0f);
            const auto a = static_cast<std::uint32_t>(alpha * cover + 0.5f);
            if (a == 0) continue;
            canvas.SetColor(a << 24);
            canvas.SetPixel(x, y);
        }
    }
}

}  // namespace

void RecommendationList::Paint() {
    if (hidden_) return;
    Canvas* back = ControlCanvas(*this);
    if (back) {
        ClipScope clip(*back, WidgetPaintClip(*this));
        const std::int32_t width = w_ - kScrollBarWidth;
        if (clip.active() && width > 0) {
            const Rect view = AbsoluteRect();
            // Starts at the row cut by the upper edge: an offset of 100 gives row 1 with its top
            // at -42. The loop ends below the view or at the first row TrackAt cannot copy, so no
            // count is needed.
            for (int r = scrollOffset_ / kRowHeight;; ++r) {
                const std::int64_t top = std::int64_t{r} * kRowHeight - scrollOffset_;
                if (top >= h_) break;
                RecommendedTrack track;
                if (!TrackAt(r, track)) break;
                const bool hovered = r == hoverRow_;
                std::uint32_t color = ColorTowardMid(Theme::BodyColor(), hovered ? 0x303030u : 0u);
                // The banding follows the row's index, not its place on screen, so the stripes
                // move with the rows.
                if (r & 1) color = ColorAdd(color, 0x080808u);
                color |= 0xFF000000u;
                Canvas& row = Gui::PopupCanvas(this, width, kRowHeight);
                row.SetClipRect(0, 0, width, kRowHeight);
                row.Fill(color);
                PaintRow(row, track, color, HoverFade(r), hovered);
                row.SetClipRect(0, 0, width, kRowHeight);
                back->DrawSurface(row, view.x, view.y + static_cast<std::int32_t>(top), true);
            }
        }
    }
    GuiContainer::Paint();
}

void RecommendationList::PaintRow(Canvas& canvas, const RecommendedTrack& track, std::uint32_t rowColor,
                                  std::uint8_t fade, bool hovered) {
    // The width comes from the clip, so the caller must have set it to the whole row.
    const std::int32_t width = canvas.ClipWidth();
    // The cover zooms in as the row's fade rises.
    if (covers_) {
        if (const Surface* cover = covers_->Get(track.track.id)) {
            // The fade gives a growth of 0 to 31: the cover is drawn 60 wide from -1 at rest and
            // 122 wide from -32 at full fade, both centred on 29. The clip cuts off what leaves
            // the square.
            const std::int32_t grow = fade / 8;
            canvas.SetClipRect(0, 0, kCover, kCover);
            canvas.DrawSurfaceScaled(*cover, -grow - 1, -grow - 1, grow * 2 + 60, grow * 2 + 60);
            canvas.SetOpaque();
        }
    }
    canvas.SetClipRect(0, 0, kCover, kCover);
    // The wash of row colour over the cover goes from 85 at rest to exactly 0 at a fade of 255, so
    // the subtraction cannot wrap.
    canvas.SetColor(WithAlpha(rowColor, 85u - fade / 3u));
    canvas.FillRect(0, 0, kCover, kCover);
    if (hovered) {
        DrawRoundedShade(canvas, static_cast<std::uint8_t>(overCover_ ? fade / 2 : fade / 3));
        Surface& player = Skin::Player();
        // The 32-pixel cell drawn at 13 is centred in the cover: 13 + 32 + 13 = 58.
        CellScope cell(player, Rect{32, 0, 32, 32});
        if (cell.active()) {
            if (coverPressed_)
                canvas.DrawSurfaceShifted(player, 13, 13, 0x50505050u);
            else
                canvas.DrawSurfaceAlpha(player, 13, 13, overCover_ ? 255 : 160);
        }
    }
    canvas.SetClipRect(0, 0, width, kRowHeight);
    const std::uint32_t text = Theme::TextColor(hovered) | 0xFF000000u;
    platform::TextFormat title;
    title.lineAlign = platform::TextAlign::Center;
    title.noWrap = true;
    title.clipToBox = true;
    canvas.SetColor(text);
    DrawText(canvas, GetGuiFont(kGuiFontNormal), track.track.name, Rect{67, 0, width - 68, 20}, &title);
    platform::TextFormat intro;
    intro.clipToBox = true;
    canvas.SetColor(WithAlpha(text, 0xA0));
    DrawText(canvas, GetGuiFont(kGuiFontNormal), track.intro, Rect{67, 20, width - 68, 38}, &intro);
}
