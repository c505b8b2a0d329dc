/*
 * Draws the parts of an information page and turns clicks on them into playing or navigation.
 * Mouse moves are resolved to an item index kept in hovered_; a press copies it to pressed_, and a
 * release counts only if both still agree. Painting goes through ClippedPaint, which limits
 * drawing to the visible part of the widget. The track list and the tile grid read lists owned by
 * the caller, who has to call SetList and set the height again when the contents change. A click
 * may rebuild the very page it came from, so handlers copy what they need before acting.
 */
#include "app/infobrowser/InfoElements.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/hub/WindowOperations.h"
#include "app/skins/PlayerSkin.h"
#include "gui/controls/ControlCanvas.h"
#include "gui/elements/StepToward.h"
#include "gui/skin/Skin.h"
#include "gui/toolkit/FontCache.h"
#include "app/musiclist/OnlineTrackView.h"
#include "gui/toolkit/RectOps.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"
#include "gui/windows/GuiWindow.h"
#include "library/operations/LibraryOperations.h"
#include "online/images/BitmapCache.h"

namespace {

// Callers pass computed fades, so the clamp keeps a value such as 300 at 255 instead of letting it
// overflow the top byte.
std::uint32_t WithAlpha(std::uint32_t rgb, std::int32_t alpha) {
    return (rgb & 0x00FFFFFFu) | (static_cast<std::uint32_t>(std::clamp(alpha, 0, 255)) << 24);
}

// Rounded to the nearest pixel, as positions after a text are whole numbers.
std::int32_t TextWidth(int font, std::u16string_view text) {
    return static_cast<std::int32_t>(std::lround(MeasureTextWidth(GetGuiFont(font), text)));
}

// The window's buffer narrowed to the widget's rectangle and its clip for one paint.
class ClippedPaint {
public:
    // Buffer() is null when there is no canvas or nothing of the widget is visible, and the
    // callers then paint nothing. R() stays the full rectangle even when partly clipped, so the
    // layout does not shift while scrolling.
    explicit ClippedPaint(const GuiWidget& widget)
        : canvas_(ControlCanvas(widget)), rect_(widget.AbsoluteRect()) {
        if (!canvas_) return;
        Rect area = rect_;
        Rect clip;
        // Without a clip rectangle the widget's whole rectangle is used.
        if (widget.AbsoluteClipRect(clip) && !RectIntersect(area, clip)) {
            canvas_ = nullptr;
            return;
        }
        scope_.emplace(*canvas_, area);
        if (!scope_->active()) canvas_ = nullptr;
    }

    Canvas* Buffer() const { return canvas_; }
    const Rect& R() const { return rect_; }

private:
    Canvas* canvas_ = nullptr;
    Rect rect_;
    // Optional because the scope can be made only after the area is worked out; it then lasts as
    // long as this object, that is, for the whole paint.
    std::optional<ClipScope> scope_;
};

// Text too long for its rectangle ends in an ellipsis instead of wrapping into the row below.
platform::TextFormat OneLine(platform::TextAlign align = platform::TextAlign::Near) {
    platform::TextFormat format;
    format.align = align;
    format.lineAlign = platform::TextAlign::Center;
    format.noWrap = true;
    format.ellipsis = true;
    return format;
}

// The 5 x 5 dot between two names, in the text colour at a quarter.
void DrawDot(Canvas& b, std::int32_t x, std::int32_t y) {
    Surface& dot = Skin::Dot5();
    // Without the skin's image the names simply stand apart.
    if (dot.IsEmpty()) return;
    b.SetColor(WithAlpha(Theme::TextColor(false), 0x40));
    b.DrawSurfaceTinted(dot, x, y, 0);
}

}  // namespace

// Unset members fall back to the real operations in the two functions below.
InfoPageActions& GetInfoPageActions() {
    static InfoPageActions actions;  // UI thread
    return actions;
}

void PlayFromPage(const OnlineTrack& item) {
    if (GetInfoPageActions().play)
        GetInfoPageActions().play(item);
    else
        AddOnlineItemAndPlay(item);
}

// The browser may replace the current page during this call, so the id must not point into the
// links or lists of the element that was clicked.
void NavigateFromPage(std::u16string_view id) {
    if (GetInfoPageActions().navigate)
        GetInfoPageActions().navigate(id);
    else
        NavigateInfoBrowser(id);
}

// --- InfoItemWidget -----------------------------------------------------------------------------

bool InfoItemWidget::SetHovered(std::int32_t hot, bool changedWithin) {
    // changedWithin asks for a repaint though the item is the same, as when the pointer crosses
    // into the centre of a tile.
    if (hot == hovered_ && !changedWithin) return false;
    hovered_ = hot;
    Redraw();
    return true;
}

bool InfoItemWidget::MouseLeave() {
    const bool changed = GuiWidget::MouseLeave();
    if (hovered_ >= 0) {
        // pressed_ is kept: a press that leaves the item and comes back before the release still
        // counts as a click.
        hovered_ = -1;
        Redraw();
    }
    return changed;
}

bool InfoItemWidget::LButtonDown() {
    // A press between items stores -1 and returns false.
    pressed_ = hovered_;
    return pressed_ >= 0;
}

// Gives the item only if it was pressed and is still under the pointer: pressed 2 and hovered 2
// give 2, pressed 2 and hovered 3 give -1. The press is used up in both cases.
std::int32_t InfoItemWidget::TakeClick() {
    const std::int32_t pressed = pressed_;
    pressed_ = -1;
    return pressed == hovered_ ? pressed : -1;
}

// --- InfoNameHeading ------------------------------------------------------------------------------

void InfoNameHeading::SetText(std::u16string_view text) { text_ = text; }

void InfoNameHeading::Paint() {
    ClippedPaint p(*this);
    if (!p.Buffer()) return;
    p.Buffer()->SetColor(WithAlpha(Theme::TextColor(false), 0xF0));
    const platform::TextFormat format = OneLine();
    DrawText(*p.Buffer(), GetGuiFont(kGuiFontLarge), text_, p.R(), &format);
}

// --- LinkLine -------------------------------------------------------------------------------------

void LinkLine::SetLinks(std::vector<IdName> links) {
    links_ = std::move(links);
    // -1 marks a width not measured yet; Measure fills it in on the first paint or mouse move,
    // whichever comes first.
    widths_.assign(links_.size(), -1);
    // The old indexes would point at other names, so a press begun before the change gives no
    // click.
    hovered_ = pressed_ = -1;
}

void LinkLine::Measure() {
    for (std::size_t i = 0; i < links_.size(); ++i)
        if (widths_[i] < 0) widths_[i] = TextWidth(kGuiFontNormal, links_[i].name);
}

// Walks the names from the left as Paint lays them out. With widths 50 and 30 the first takes x 0
// to 49 and the second starts at 50 + kGap; the gap belongs to neither. An unmeasured name counts
// as zero wide and cannot be hit.
std::int32_t LinkLine::NameAt(std::int32_t x) const {
    std::int32_t left = 0;
    for (std::size_t i = 0; i < links_.size(); ++i) {
        const std::int32_t width = std::max(widths_[i], 0);
        if (x >= left && x < left + width) return static_cast<std::int32_t>(i);
        left += width + kGap;
        if (left >= w_) break;
    }
    return -1;
}

void LinkLine::Paint() {
    Measure();
    ClippedPaint p(*this);
    if (!p.Buffer()) return;
    Canvas& b = *p.Buffer();
    const GuiFont& font = GetGuiFont(kGuiFontNormal);
    const platform::TextFormat format = OneLine();
    std::int32_t x = p.R().x;
    const std::int32_t right = p.R().x + p.R().w;
    for (std::size_t i = 0; i < links_.size() && x < right; ++i) {
        if (i > 0) {
            // x is already past the gap, so half a gap back is its middle, and 2 more centres the
            // 5 pixel dot.
            DrawDot(b, x - kGap / 2 - 2, p.R().y + (kHeight - 5) / 2);
        }
        const bool hot = static_cast<std::int32_t>(i) == hovered_;
        b.SetColor(WithAlpha(Theme::TextColor(hot, hot && pressed_ == hovered_), 0xF0));
        // The rectangle reaches to the right edge, so a name that does not fit is cut there with
        // an ellipsis.
        DrawText(b, font, links_[i].name, {x, p.R().y, right - x, kHeight}, &format);
        x += widths_[i] + kGap;
    }
}

bool LinkLine::MouseMove(std::int32_t x, std::int32_t y) {
    const bool changed = GuiWidget::MouseMove(x, y);
    Measure();
    // Asked after the base class has handled the move. Outside the widget no name is hovered,
    // whatever x is.
    const std::int32_t hot = IsHovered() ? NameAt(x) : -1;
    return SetHovered(hot) || changed;
}

void LinkLine::LButtonUp() {
    const std::int32_t pressed = TakeClick();
    if (pressed < 0 || static_cast<std::size_t>(pressed) >= links_.size()) return;
    // Copied, because navigating sets new links on this line while the call is still running.
    const std::u16string id = links_[static_cast<std::size_t>(pressed)].id;
    NavigateFromPage(id);
}

// --- SectionHeader --------------------------------------------------------------------------------

void SectionHeader::SetCaption(std::u16string_view caption) {
    caption_ = caption;
    // The width is measured again at the next paint.
    captionWidth_ = -1;
}

void SectionHeader::Paint() {
    if (captionWidth_ < 0) captionWidth_ = TextWidth(kGuiFontNormal, caption_) + 10;
    ClippedPaint p(*this);
    if (!p.Buffer()) return;
    Canvas& b = *p.Buffer();
    const Rect& r = p.R();
    // With a width of 300 and a caption of 50 plus the 10 margin, each line is 120 long. A long
    // caption still leaves 20 on either side.
    const std::int32_t side = std::max((r.w - captionWidth_) / 2, 20);
    const std::uint32_t contrast = Theme::ContrastColor();
    // Two rows of one pixel each, fading in from the outer edges towards the caption.
    for (std::int32_t dy : {9, 10}) {
        b.FillGradient(WithAlpha(contrast, 0), WithAlpha(contrast, 0x10), r.x, r.y + dy, side, 1, false);
        b.FillGradient(WithAlpha(contrast, 0x10), WithAlpha(contrast, 0), r.x + r.w - side, r.y + dy, side, 1,
                       false);
    }
    b.SetColor(WithAlpha(Theme::TextColor(false), 0x80));
    const platform::TextFormat format = OneLine(platform::TextAlign::Center);
    DrawText(b, GetGuiFont(kGuiFontNormal), caption_, r, &format);
}

// --- InfoTrackList --------------------------------------------------------------------------------

void InfoTrackList::SetList(const ItemList<OnlineTrack>* list, bool showArtists, bool showAlbum,
                            bool showDuration) {
    // Only the pointer is kept, so the list must outlive its use here.
    list_ = list;
    showArtists_ = showArtists;
    showAlbum_ = showAlbum;
    showDuration_ = showDuration;
    hovered_ = pressed_ = -1;
}

std::int32_t InfoTrackList::ContentHeight() const { return list_ ? list_->Size() * kRowHeight : 0; }

std::int32_t InfoTrackList::RowAt(std::int32_t y) const {
    // Negative positions are refused first: integer division rounds towards zero, so -1 would
    // otherwise land on row 0.
    if (!list_ || y < 0) return -1;
    const std::int32_t row = y / kRowHeight;
    return row < list_->Size() ? row : -1;
}

void InfoTrackList::Paint() {
    ClippedPaint p(*this);
    if (!p.Buffer() || !list_) return;
    Canvas& b = *p.Buffer();
    const Rect& r = p.R();
    const GuiFont& font = GetGuiFont(kGuiFontNormal);
    const platform::TextFormat format = OneLine();
    const Rect clip = b.ClipRect();
    // Held through the loop, because the track references below point into the list.
    ByteLockGuard guard(list_->Lock());
    const std::int32_t n = list_->Size();
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t y = r.y + i * kRowHeight;
        // Rows above the clip are skipped and the first one below ends the loop, so a long list
        // draws only its visible rows.
        if (y + kRowHeight <= clip.y) continue;
        if (y >= clip.y + clip.h) break;
        const OnlineTrack& track = list_->GetAtUnlocked(i);
        const bool hot = i == hovered_;
        const std::uint32_t rowColour = hot ? Theme::BodyColor(true) : Theme::BodyColor(false);
        if (hot) {
            b.SetColor(rowColour | 0xFF000000u);
            b.FillRect(r.x, y, r.w, kRowHeight);
        }
        std::int32_t x = r.x + 5;
        b.SetColor(WithAlpha(Theme::TextColor(hot), 0xF0));
        DrawText(b, font, track.track.name, {x, y, r.w - 5, kRowHeight}, &format);
        x += TextWidth(kGuiFontNormal, track.track.name);
        b.SetColor(WithAlpha(Theme::TextColor(false), 0xA0));
        if (showArtists_) {
            for (const IdName& artist : track.artists) {
                // 8 pixels, the 5 pixel dot and 7 more make up the 20 added before the next text.
                DrawDot(b, x + 8, y + 8);
                x += 20;
                // DrawDot changed the canvas colour, so the text colour is set again.
                b.SetColor(WithAlpha(Theme::TextColor(false), 0xA0));
                DrawText(b, font, artist.name, {x, y, r.x + r.w - x, kRowHeight}, &format);
                x += TextWidth(kGuiFontNormal, artist.name);
            }
        }
        if (showAlbum_ && !track.album.name.empty()) {
            DrawDot(b, x + 8, y + 8);
            x += 20;
            b.SetColor(WithAlpha(Theme::TextColor(false), 0xA0));
            DrawText(b, font, track.album.name, {x, y, r.x + r.w - x, kRowHeight}, &format);
        }
        if (showDuration_) {
            // Drawn last, over names that run too far. In a row from 0 to 500 with a duration 30
            // wide, the names fade into the row colour from 433 to 463 and are covered from there
            // to 500; the text ends at 493.
            const std::u16string duration = DurationText(track);
            const std::int32_t width = TextWidth(kGuiFontNormal, duration);
            const std::int32_t right = r.x + r.w - 7;
            b.FillGradient(WithAlpha(rowColour, 0), WithAlpha(rowColour, 0xFF), right - width - 30, y, 30,
                           kRowHeight, false);
            b.SetColor(rowColour | 0xFF000000u);
            b.FillRect(right - width, y, width + 7, kRowHeight);
            b.SetColor(WithAlpha(Theme::TextColor(hot), 0xC0));
            const platform::TextFormat rightAligned = OneLine(platform::TextAlign::Far);
            DrawText(b, font, duration, {right - width - 4, y, width + 4, kRowHeight}, &rightAligned);
        }
    }
}

std::u16string InfoTrackList::DurationText(const OnlineTrack& track) { return OnlineTrackView::DurationText(track); }

bool InfoTrackList::MouseMove(std::int32_t x, std::int32_t y) {
    const bool changed = GuiWidget::MouseMove(x, y);
    const std::int32_t hot = IsHovered() ? RowAt(y) : -1;
    return SetHovered(hot) || changed;
}

void InfoTrackList::LButtonUp() {
    const std::int32_t pressed = TakeClick();
    // The list can have changed between press and release, so the row is checked again.
    if (pressed < 0 || !list_ || !list_->IsValidIndex(pressed)) return;
    const OnlineTrack track = list_->GetAt(pressed);
    PlayFromPage(track);
}

// --- AlbumTileGrid --------------------------------------------------------------------------------

void AlbumTileGrid::SetList(const ItemList<OnlineTrack>* list, BitmapCache* tiles) {
    list_ = list;
    tiles_ = tiles;
    // One fade level per tile, starting unlit for the new list.
    hover_.assign(static_cast<std::size_t>(Count()), 0);
    hovered_ = pressed_ = -1;
}

std::int32_t AlbumTileGrid::Count() const { return list_ ? list_->Size() : 0; }

std::int32_t AlbumTileGrid::ContentHeight() const {
    const std::int32_t n = Count();
    // The rows are rounded up, so 5 albums take (5 + 3) / 4 = 2 rows; the last one gives up 20 of
    // its pitch.
    return n == 0 ? 0 : kPitch * ((n + 3) / 4) - 20;
}

// Four columns centred as a block of 500: in a width of 600 the first tile starts at 54. Tile 6
// falls in column 2 of row 1.
std::int32_t AlbumTileGrid::TileX(std::int32_t i) const { return (w_ - 500) / 2 + 4 + kPitch * (i % 4); }
std::int32_t AlbumTileGrid::TileY(std::int32_t i) const { return kPitch * (i / 4); }

// The gaps between tiles give -1. centre may be null; otherwise it tells whether the point is in
// the 40 by 40 square from 35 to 74 on both axes, which decides between playing and opening the
// album.
std::int32_t AlbumTileGrid::TileAt(std::int32_t x, std::int32_t y, bool* centre) const {
    const std::int32_t n = Count();
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t dx = x - TileX(i), dy = y - TileY(i);
        if (dx < 0 || dy < 0 || dx >= kTile || dy >= kTile) continue;
        if (centre) *centre = dx >= 35 && dx < 75 && dy >= 35 && dy < 75;
        return i;
    }
    if (centre) *centre = false;
    return -1;
}

std::uint8_t AlbumTileGrid::TileHover(std::int32_t i) const {
    // The list can change size before Tick adjusts hover_, so an index beyond the levels counts as
    // unlit.
    return i >= 0 && static_cast<std::size_t>(i) < hover_.size() ? hover_[static_cast<std::size_t>(i)] : 0;
}

void AlbumTileGrid::Tick(bool force) {
    bool changed = false;
    // Follows a list that changed without a new SetList.
    if (hover_.size() != static_cast<std::size_t>(Count()))
        hover_.resize(static_cast<std::size_t>(Count()), 0);
    // The |= runs each step even when changed is already true, so all the fades advance on the
    // same tick. At 32 a tick, 0 to 255 takes eight ticks.
    for (std::size_t i = 0; i < hover_.size(); ++i)
        changed |= StepByteToward(hover_[i], static_cast<std::int32_t>(i) == hovered_ ? 255 : 0, 32);
    changed |= StepByteToward(gridHover_, IsHovered() ? 255 : 0, 32);
    changed |= StepByteToward(captionHover_, hovered_ >= 0 ? 255 : 0, 32);
    if (changed || force) Redraw();
}

void AlbumTileGrid::Paint() {
    ClippedPaint p(*this);
    if (!p.Buffer() || !list_) return;
    Canvas& b = *p.Buffer();
    const Rect& r = p.R();
    const GuiFont& font = GetGuiFont(kGuiFontNormal);
    // The albums are copied under the lock, so the picture lookups and the drawing run without
    // holding it.
    std::vector<OnlineTrack> albums;
    {
        ByteLockGuard guard(list_->Lock());
        for (std::int32_t i = 0; i < list_->Size(); ++i) albums.push_back(list_->GetAtUnlocked(i));
    }
    const std::uint32_t shade = Theme::BodyColor(true);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(albums.size()); ++i) {
        const std::int32_t x = r.x + TileX(i), y = r.y + TileY(i);
        const std::int32_t h = TileHover(i);
        // A fully lit tile has 255 / 8 = 31, so its picture grows by 31 pixels on each side; the
        // clip below keeps the enlargement within the tile.
        const std::int32_t zoom = h / 8;
        const Rect saved = b.ClipRect();
        // The part of the tile inside the current clip. A tile with none is skipped before the
        // clip is changed, so nothing needs restoring.
        Rect tile{std::max(x, saved.x), std::max(y, saved.y), 0, 0};
        tile.w = std::min(x + kTile, saved.x + saved.w) - tile.x;
        tile.h = std::min(y + kTile, saved.y + saved.h) - tile.y;
        if (tile.w <= 0 || tile.h <= 0) continue;
        b.SetClipRect(tile.x, tile.y, tile.w, tile.h);
        const Surface* picture = tiles_ ? tiles_->Get(albums[static_cast<std::size_t>(i)].track.id) : nullptr;
        // Without a picture the tile is a plain panel; OnImageReady repaints the window when
        // images arrive.
        if (picture && !picture->IsEmpty()) {
            b.DrawSurfaceScaled(*picture, x - zoom, y - zoom, kTile + 2 * zoom, kTile + 2 * zoom);
        } else {
            b.SetColor(Theme::PanelColor(false) | 0xFF000000u);
            b.FillRect(x, y, kTile, kTile);
        }
        // The shade fades out under the pointer, from 85 at rest to 85 - 255 / 3 = 0 when fully
        // lit.
        b.SetColor(WithAlpha(shade, 85 - h / 3));
        b.FillRect(x, y, kTile, kTile);
        if (i == hovered_ || i == pressed_) {
            b.SetColor(WithAlpha(0xFFFFFF, 0x60));
            b.DrawSoftRect(x + kRingAt, y + kRingAt, kRingSize, kRingSize);
            Surface& glyphs = Skin::Icon30();
            if (!glyphs.IsEmpty()) {
                // The glyph is picked by narrowing the clip of the sheet. The skin shares that
                // sheet, so its own clip is put back after drawing.
                const Rect glyphClip = glyphs.ClipRect();
                glyphs.SetClipRect(0, 30, std::min(kGlyphSize, glyphs.Width()), kGlyphSize);
                // The action colour appears only for a press that began in the centre.
                b.SetColor(pressedCentre_ && i == pressed_ ? Theme::ActionColor() | 0xFF000000u
                                                           : 0xFFFFFFFFu);
                b.DrawSurfaceTinted(glyphs, x + kGlyphAt, y + kGlyphAt, 0);
                glyphs.SetClipRect(glyphClip.x, glyphClip.y, glyphClip.w, glyphClip.h);
            }
        }
        // The name strips appear on all tiles while the pointer is over the grid, at most at alpha
        // 255 * 3 / 4 = 191.
        if (gridHover_ > 0) {
            b.SetColor(WithAlpha(Theme::PanelColor(false), gridHover_ * 3 / 4));
            b.FillRect(x, y + kTile - 21, kTile, 21);
            b.SetColor(WithAlpha(Theme::TextColor(i == hovered_), gridHover_ * 15 / 16));
            const platform::TextFormat format = OneLine(platform::TextAlign::Center);
            DrawText(b, font, albums[static_cast<std::size_t>(i)].track.name,
                     {x + 3, y + kTile - 21, kTile - 6, 21}, &format);
        }
        // Restored for each tile, since the next one reads its bounds from the current clip.
        b.SetClipRect(saved.x, saved.y, saved.w, saved.h);
    }
    // The name of the hovered album beside it, on the side with room.
    if (hovered_ >= 0 && hovered_ < static_cast<std::int32_t>(albums.size()) && captionHover_ > 0) {
        // Columns 0 and 1 have the panel on their right, 2 and 3 on their left. It is drawn after
        // the tiles because it covers the neighbours.
        const std::int32_t column = hovered_ % 4;
        const std::int32_t px = column < 2 ? r.x + TileX(hovered_) + kTile : r.x + TileX(hovered_) - 260;
        const std::int32_t py = r.y + TileY(hovered_);
        b.SetColor(WithAlpha(Theme::PanelColor(false), captionHover_ * 7 / 8));
        b.FillRect(px, py, 260, kTile);
        b.SetColor(WithAlpha(Theme::TextColor(true), captionHover_));
        platform::TextFormat format;
        format.align = platform::TextAlign::Center;
        format.lineAlign = platform::TextAlign::Center;
        DrawText(b, GetGuiFont(kGuiFontLarge), albums[static_cast<std::size_t>(hovered_)].track.name,
                 {px + 10, py + 5, 240, kTile - 10}, &format);
    }
}

bool AlbumTileGrid::MouseMove(std::int32_t x, std::int32_t y) {
    const bool changed = GuiWidget::MouseMove(x, y);
    bool centre = false;
    const std::int32_t hot = IsHovered() ? TileAt(x, y, &centre) : -1;
    // Crossing the edge of the centre changes the outcome of a click but not the tile, so it is
    // passed on as a change of its own.
    const bool centreChanged = centre != hoverCentre_;
    hoverCentre_ = centre;
    return SetHovered(hot, centreChanged) || changed;
}

bool AlbumTileGrid::LButtonDown() {
    const bool pressed = InfoItemWidget::LButtonDown();
    // Kept apart from hoverCentre_, which goes on following the pointer until the release.
    pressedCentre_ = hoverCentre_;
    if (pressed) Redraw();
    return pressed;
}

void AlbumTileGrid::LButtonUp() {
    // Press and release must both be in the centre to play. A press there released elsewhere on
    // the same tile opens the album's page.
    const bool centre = pressedCentre_ && hoverCentre_;
    pressedCentre_ = false;
    const std::int32_t pressed = TakeClick();
    if (pressed < 0 || !list_ || !list_->IsValidIndex(pressed)) return;
    // Copied before acting, because navigation empties the list this grid reads.
    const OnlineTrack album = list_->GetAt(pressed);
    Redraw();
    if (centre)
        PlayFromPage(album);
    else
        NavigateFromPage(album.track.id);
}
