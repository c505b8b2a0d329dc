/*
 * Draws a fading band with the playing track's title, artists and album, and turns the rows into
 * links for online tracks. Tick feeds the link's position and the hover state to StepOverlayFade,
 * and asks for a repaint when the alpha changes; Paint scales its layers by that alpha. The mouse
 * handlers keep hotRow_ and pressedRow_, which Paint uses for the link look and LButtonUp for
 * choosing the page. RowAt measures the cached texts, so ReadTexts has to run before it.
 */
#include "app/lyricpanel/TrackInfoOverlay.h"

#include "app/hub/WindowOperations.h"
#include "app/player/PlayerLink.h"
#include "app/skins/PlayerSkin.h"
#include "engine/player/NowPlaying.h"
#include "gui/elements/StepToward.h"
#include "gui/surface/Surface.h"
#include "gui/toolkit/ColorMath.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"
#include "gui/windows/GuiWindow.h"

namespace {

// Equal to the spacing of the row tops (4, 22, 40), so the rows meet without a gap or an overlap.
constexpr std::int32_t kRowHeight = 18;

std::uint32_t WithAlpha(std::uint32_t rgb, std::int32_t alpha) {
    return (rgb & 0x00FFFFFFu) | (static_cast<std::uint32_t>(alpha & 0xFF) << 24);
}

// The text's top left corner, relative to the overlay's own.
struct RowBox {
    std::int32_t x, y;
};
// Indexed by row: the title, the album, the artists.
constexpr RowBox kRowBoxes[3] = {{10, 4}, {30, 40}, {30, 22}};

std::int32_t TextWidth(const std::u16string& text) {
    return static_cast<std::int32_t>(MeasureTextWidth(GetGuiFont(kGuiFontNormal), text));
}

}  // namespace

bool StepOverlayFade(OverlayFade& fade, std::int64_t p, std::int32_t d, bool hovered) {
    // With d = 200000 the window is open from 101 to 4999 ms and again from 190001 ms on. A
    // duration of zero or less never opens it.
    const bool inShowWindow = d > 0 && ((p > 100 && p < 5000) || p > std::int64_t{d} - 10000);
    bool wanted = false;
    if (hovered) {
        wanted = true;
        fade.wasHovered = true;
    } else if (inShowWindow) {
        // The end show stops 1500 ms before the track does, leaving time to fade out; at d =
        // 200000 the last wanted position is 198500.
        wanted = !fade.wasHovered && p <= std::int64_t{d} - 1500;
    }
    const bool changed = StepByteToward(fade.alpha, wanted ? 255 : 0, fade.wasHovered ? 24 : 10);
    // The flag is dropped once the band is invisible and the show window is over. Clearing it
    // sooner would bring the band back within the window the pointer had dismissed it from.
    if (fade.alpha == 0 && !inShowWindow) fade.wasHovered = false;
    return changed;
}

void TrackInfoOverlay::Tick(bool) {
    if (!link_) return;
    if (StepOverlayFade(fade_, link_->PositionMs(), link_->DurationMs(), IsHovered())) Redraw();
}

void TrackInfoOverlay::ReadTexts() {
    const NowPlaying now = NowPlayingSnapshot();
    title_ = now.track.track.name;
    album_ = now.track.album.name;
    artists_ = now.artistText;
}

void TrackInfoOverlay::Paint() {
    GuiWindow* window = TopWindow();
    if (!window || fade_.alpha == 0) return;
    ReadTexts();
    Canvas& b = window->BackBuffer(false);
    const Rect r = AbsoluteRect();
    if (r.w <= 0 || r.h <= 0) return;
    const std::int32_t a = fade_.alpha;
    // The clip holds the smear and gradients inside the band. It is restored before the outlines,
    // because the dark one starts a pixel left of the band and ends a pixel right of it.
    const Rect saved = b.ClipRect();
    b.SetClipRect(r.x, r.y, r.w, r.h);

    // The picture under the band smeared, so the text reads over any picture.
    Surface copy;
    // Without the copy the smear is skipped and the gradients still go down.
    if (copy.Create(r.w, r.h, false)) {
        copy.DrawSurface(b, 0, 0, true);
        b.DrawSurfaceAlpha(copy, r.x + 2, r.y, static_cast<std::uint8_t>(a / 4));
        b.DrawSurfaceAlpha(copy, r.x - 1, r.y + 2, static_cast<std::uint8_t>(a / 2));
        b.DrawSurfaceAlpha(copy, r.x + 1, r.y - 1, static_cast<std::uint8_t>(a / 4));
    }
    const std::uint32_t band = ColorSub(Theme::BodyColor(false), 0x202020);
    const std::int32_t half = r.w / 2;
    b.FillGradient(WithAlpha(band, a * 3 / 4), WithAlpha(band, a / 2), r.x, r.y, half, r.h, false);
    // The right part takes the rest of the width, so an odd one leaves no gap: 301 splits into 150
    // and 151.
    b.FillGradient(WithAlpha(band, a / 2), WithAlpha(band, a / 8), r.x + half, r.y, r.w - half, r.h, false);
    b.SetClipRect(saved.x, saved.y, saved.w, saved.h);
    b.SetColor(WithAlpha(0, a / 16));
    b.DrawRect(r.x - 1, r.y, r.w + 2, r.h);
    b.SetColor(WithAlpha(0xFFFFFF, a / 8));
    b.DrawRect(r.x, r.y, r.w, r.h);

    const GuiFont& font = GetGuiFont(kGuiFontNormal);
    const std::u16string* texts[3] = {&title_, &album_, &artists_};
    for (std::int32_t row = 0; row < 3; ++row) {
        const RowBox box = kRowBoxes[row];
        const Rect text{r.x + box.x, r.y + box.y, r.w - box.x - 4, kRowHeight};
        // A dark copy one pixel right and down serves as the text's shadow, so it goes first.
        b.SetColor(WithAlpha(0, a / 4));
        DrawText(b, font, *texts[row], {text.x + 1, text.y + 1, text.w, text.h});
        const bool hot = row == hotRow_;
        // The pressed colour shows only while the pointer is on the row that was pressed.
        b.SetColor(WithAlpha(Theme::TextColor(hot, hot && row == pressedRow_), a));
        DrawText(b, font, *texts[row], text);
        if (hot) {
            b.SetColor(WithAlpha(Theme::TextColor(true, false), a / 2));
            b.DrawHLine(text.x, text.x + TextWidth(*texts[row]) - 1, text.y + 16);
        }
    }
    // The artist and album icons, tinted in the text colour.
    Surface& icons = Skin::Icon20();
    if (!icons.IsEmpty()) {
        // The icon strip is shared and its clip rectangle selects the cell to draw, so the old
        // clip is put back afterwards.
        const Rect iconsClip = icons.ClipRect();
        b.SetColor(WithAlpha(Theme::TextColor(false, false), a / 4));
        icons.SetClipRect(20, 0, 20, 20);
        b.DrawSurfaceTinted(icons, r.x + 5, r.y + 21, 0);
        icons.SetClipRect(40, 0, 20, 20);
        b.DrawSurfaceTinted(icons, r.x + 5, r.y + 39, 0);
        icons.SetClipRect(iconsClip.x, iconsClip.y, iconsClip.w, iconsClip.h);
    }
}

// A point at y = 25 falls in the artists' row (22 to 39) and hits from x = 30 up to the end of the
// measured text; the blank space after the text gives kNoRow.
std::int32_t TrackInfoOverlay::RowAt(std::int32_t x, std::int32_t y) const {
    const std::u16string* texts[3] = {&title_, &album_, &artists_};
    for (std::int32_t row = 0; row < 3; ++row) {
        const RowBox box = kRowBoxes[row];
        if (y >= box.y && y < box.y + kRowHeight && x >= box.x && x <= box.x + TextWidth(*texts[row]))
            return row;
    }
    return kNoRow;
}

bool TrackInfoOverlay::MouseMove(std::int32_t x, std::int32_t y) {
    const bool changed = GuiWidget::MouseMove(x, y);
    std::int32_t hot = kNoRow;
    // Only a service track's rows lead anywhere.
    if (IsHovered() && link_ && link_->IsOnlineSource()) {
        // The hit test needs the playing track's text widths, and Paint may not have run since the
        // track changed.
        ReadTexts();
        hot = RowAt(x, y);
    }
    if (hot != hotRow_) {
        hotRow_ = hot;
        Redraw();
    }
    return changed;
}

bool TrackInfoOverlay::ShowsHandCursor() const { return hotRow_ != kNoRow; }

bool TrackInfoOverlay::MouseLeave() {
    const bool changed = GuiWidget::MouseLeave();
    if (hotRow_ != kNoRow) {
        // pressedRow_ stays, so a press can still count if the pointer returns to its row before
        // the release.
        hotRow_ = kNoRow;
        Redraw();
    }
    return changed;
}

bool TrackInfoOverlay::LButtonDown() {
    pressedRow_ = hotRow_;
    if (pressedRow_ != kNoRow) Redraw();
    return pressedRow_ != kNoRow;
}

void TrackInfoOverlay::LButtonUp() {
    const std::int32_t pressed = pressedRow_;
    pressedRow_ = kNoRow;
    if (pressed == kNoRow) return;
    Redraw();
    // A press and release on the same row opens that row's page: the track, its album, or its
    // first artist.
    if (pressed != hotRow_ || !link_ || !link_->IsOnlineSource()) return;
    // The ids are read at release, so after a track change during the press the new track's page
    // opens.
    const NowPlaying now = NowPlayingSnapshot();
    std::u16string id;
    if (pressed == 0) id = now.track.track.id;
    else if (pressed == 1) id = now.track.album.id;
    else if (!now.track.artists.empty()) id = now.track.artists.front().id;
    // A row without an id, such as the artists' row of a track with no artists, opens nothing.
    if (!id.empty()) NavigateInfoBrowser(id);
}
