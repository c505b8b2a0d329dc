#pragma once

#include <cstdint>
#include <string>

#include "gui/elements/GuiWidget.h"

class PlayerLink;

// The overlay's fade: shown near a track's start and end, and while the pointer is over it.
struct OverlayFade {
    std::uint8_t alpha = 0;
    bool wasHovered = false;
};

// One tick of the fade at the position; true when the alpha changed. Once the pointer has been
// over it the overlay stays away for the rest of the show window it was in, and moves faster.
bool StepOverlayFade(OverlayFade& fade, std::int64_t positionMs, std::int32_t durationMs, bool hovered);

// The fading band at the bottom of the lyric panel with the playing track's title, artists and
// album over the smeared picture. For a service track each row is a link (hot under the pointer).
// A child of the panel window; UI thread only.
class TrackInfoOverlay : public GuiWidget {
public:
    static constexpr std::int32_t kNoRow = -1;
    static constexpr std::int32_t kTitleRow = 0;
    static constexpr std::int32_t kAlbumRow = 1;
    static constexpr std::int32_t kArtistsRow = 2;
    static constexpr std::int32_t kHeight = 63;

    // Not owned; the panel's player link.
    void SetLink(PlayerLink* link) { link_ = link; }

    std::uint8_t Alpha() const { return fade_.alpha; }
    bool WasHovered() const { return fade_.wasHovered; }
    std::int32_t HotRow() const { return hotRow_; }
    std::int32_t PressedRow() const { return pressedRow_; }

    void Tick(bool force) override;
    void Paint() override;
    bool MouseMove(std::int32_t x, std::int32_t y) override;
    bool MouseLeave() override;
    // Over a row that leads to a page.
    bool ShowsHandCursor() const override;
    bool LButtonDown() override;
    void LButtonUp() override;

private:
    // The row whose text box holds the point (widget coordinates), or kNoRow.
    std::int32_t RowAt(std::int32_t x, std::int32_t y) const;
    void ReadTexts();

    PlayerLink* link_ = nullptr;
    OverlayFade fade_;
    std::int32_t hotRow_ = kNoRow;
    std::int32_t pressedRow_ = kNoRow;
    std::u16string title_, album_, artists_;
};
