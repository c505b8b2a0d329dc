#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/elements/GuiWidget.h"
#include "library/lists/ItemList.h"
#include "library/tracks/IdName.h"
#include "library/tracks/OnlineTrack.h"

class BitmapCache;

// The pieces the information browser's pages are stacked from. Each is a member of the browser
// window and paints into its window's back buffer, cut to its clip (the page less its scroll bar).
// UI thread only.

// What a click in a page does: plays a service object (AddOnlineItemAndPlay), or opens the page
// of an id (NavigateInfoBrowser). Tests put recorders in their place; null members restore those.
struct InfoPageActions {
    void (*play)(const OnlineTrack& item) = nullptr;
    void (*navigate)(std::u16string_view id) = nullptr;
};
InfoPageActions& GetInfoPageActions();
void PlayFromPage(const OnlineTrack& item);
void NavigateFromPage(std::u16string_view id);

// The object's name in the large font, one line.
class InfoNameHeading : public GuiWidget {
public:
    static constexpr std::int32_t kHeight = 30;
    void SetText(std::u16string_view text);
    const std::u16string& Text() const { return text_; }
    void Paint() override;

private:
    std::u16string text_;
};

// A widget of items under the pointer (names, rows, tiles): the hovered item repaints as it
// changes, under the hand cursor where the widget shows one, and a press is held on the hovered
// item until its release.
class InfoItemWidget : public GuiWidget {
public:
    std::int32_t Hovered() const { return hovered_; }
    bool MouseLeave() override;
    bool LButtonDown() override;
    // Over an item of a widget that shows the hand.
    bool ShowsHandCursor() const override { return handCursor_ && hovered_ >= 0; }

protected:
    explicit InfoItemWidget(bool handCursor) : handCursor_(handCursor) {}
    // The item now under the pointer (-1: none) becomes the hovered one; a change, or a move
    // within the item that shows (changedWithin), repaints. True when it repainted.
    bool SetHovered(std::int32_t hot, bool changedWithin = false);
    // The pressed item, let go: the one pressed while the release is still over it, otherwise -1.
    std::int32_t TakeClick();

    std::int32_t hovered_ = -1;
    std::int32_t pressed_ = -1;

private:
    bool handCursor_;
};

// A row of linked names with a dot between two; a press and release on one name opens its page.
class LinkLine : public InfoItemWidget {
public:
    LinkLine() : InfoItemWidget(true) {}
    static constexpr std::int32_t kHeight = 21;
    static constexpr std::int32_t kGap = 21;

    void SetLinks(std::vector<IdName> links);
    const std::vector<IdName>& Links() const { return links_; }
    // Measures the names that have no width yet (the first paint does it too).
    void Measure();
    // The name under x, or -1.
    std::int32_t NameAt(std::int32_t x) const;

    void Paint() override;
    bool MouseMove(std::int32_t x, std::int32_t y) override;
    void LButtonUp() override;

private:
    std::vector<IdName> links_;
    std::vector<std::int32_t> widths_;  // -1 until measured
};

// A caption between two faint lines.
class SectionHeader : public GuiWidget {
public:
    static constexpr std::int32_t kHeight = 21;
    void SetCaption(std::u16string_view caption);
    const std::u16string& Caption() const { return caption_; }
    void Paint() override;

private:
    std::u16string caption_;
    std::int32_t captionWidth_ = -1;  // measured width + 10
};

// Tracks in 21 px rows: title, optionally the artists and the album, and the duration at the right.
// A press and release on one row plays that track.
class InfoTrackList : public InfoItemWidget {
public:
    InfoTrackList() : InfoItemWidget(false) {}
    static constexpr std::int32_t kRowHeight = 21;

    void SetList(const ItemList<OnlineTrack>* list, bool showArtists, bool showAlbum, bool showDuration);
    // rows x 21.
    std::int32_t ContentHeight() const;
    std::int32_t RowAt(std::int32_t y) const;
    // A row's duration as the music list shows it: the service's milliseconds as "3:00", "- : --"
    // while not known.
    static std::u16string DurationText(const OnlineTrack& track);

    void Paint() override;
    bool MouseMove(std::int32_t x, std::int32_t y) override;
    void LButtonUp() override;

private:
    const ItemList<OnlineTrack>* list_ = nullptr;
    bool showArtists_ = false;
    bool showAlbum_ = false;
    bool showDuration_ = true;
};

// Albums as 110 x 110 tiles, four to a row at a pitch of 130, centred. A click on a tile's centre
// plays the album, anywhere else on the tile opens its page. Hovered tiles zoom in and fade up.
class AlbumTileGrid : public InfoItemWidget {
public:
    AlbumTileGrid() : InfoItemWidget(true) {}
    static constexpr std::int32_t kTile = 110;
    static constexpr std::int32_t kPitch = 130;
    // The hovered tile's ring and play glyph, both centred on the tile's centre.
    static constexpr std::int32_t kRingAt = 45;
    static constexpr std::int32_t kRingSize = 20;
    static constexpr std::int32_t kGlyphAt = 39;
    static constexpr std::int32_t kGlyphSize = 32;

    void SetList(const ItemList<OnlineTrack>* list, BitmapCache* tiles);
    std::int32_t Count() const;
    // 130 x rows - 20 (0 without albums).
    std::int32_t ContentHeight() const;
    // The tile's top-left corner in the grid.
    std::int32_t TileX(std::int32_t i) const;
    std::int32_t TileY(std::int32_t i) const;
    // The tile under the point (inside its 110 x 110), or -1; centre = inside (35..75, 35..75).
    std::int32_t TileAt(std::int32_t x, std::int32_t y, bool* centre) const;
    std::uint8_t TileHover(std::int32_t i) const;

    void Tick(bool force) override;
    void Paint() override;
    bool MouseMove(std::int32_t x, std::int32_t y) override;
    bool LButtonDown() override;
    void LButtonUp() override;

private:
    const ItemList<OnlineTrack>* list_ = nullptr;
    BitmapCache* tiles_ = nullptr;
    std::vector<std::uint8_t> hover_;
    std::uint8_t gridHover_ = 0;
    std::uint8_t captionHover_ = 0;
    bool pressedCentre_ = false;
    bool hoverCentre_ = false;
};
