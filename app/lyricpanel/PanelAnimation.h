#pragma once

#include <cstdint>

// Where the panel's picture square stands: blended between a small square at the left (the
// lyrics beside it) and a large one centred in the panel.
struct PictureSquare {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t size = 0;
    std::int32_t smallSize = 0;
    std::int32_t smallX = 0;
    std::int32_t largeSize = 0;
    std::int32_t largeX = 0;
};

// The square for a client area of w x h at the blend r (0 small at the left, 256 large and
// centred); integer arithmetic throughout, so a layout is the same on every run.
PictureSquare ComputePictureSquare(std::int32_t w, std::int32_t h, std::int32_t blend);

// What the panel's tick reads from the player and the settings.
struct PanelTickInput {
    std::int64_t positionMs = 0;
    std::int32_t durationMs = 0;
    std::int32_t pictureCount = 0;
    bool displayPicture = true;
    bool displayLyric = true;
    // The lyric view is active after its update at this position.
    bool lyricActive = false;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// What a tick asks of its window.
struct PanelTickResult {
    bool repaint = false;
    // The slideshow moves on to the next picture (the window advances the now-playing pictures).
    bool advancePicture = false;
};

// The lyric and picture panel's animation state, stepped once per 40 ms tick: three fades (logo,
// picture, lyrics), the layout blend between the small and the large picture, the lyric area's
// left edge and the slideshow's flips. Plain data so the sequences can be stepped without a
// window. UI thread only.
struct PanelAnimation {
    static constexpr std::int32_t kBlendLarge = 256;
    static constexpr std::int32_t kSlideShowing = 0;
    static constexpr std::int32_t kSlideFlippingOut = 1;
    static constexpr std::int32_t kSlideFlippingIn = 2;
    // Ticks a picture rests between flips.
    static constexpr std::int32_t kRestTicks = 300;
    static constexpr std::int32_t kLyricEdge = 10;
    // The last two seconds of a track: the picture and the lyrics fade out.
    static constexpr std::int32_t kEndFadeMs = 2000;

    std::uint8_t logoAlpha = 0;
    std::uint8_t pictureAlpha = 0;
    std::uint8_t lyricAlpha = 0;
    std::int32_t blend = kBlendLarge;
    std::int32_t lyricLeft = kLyricEdge;
    std::int32_t lyricTarget = kLyricEdge;
    PictureSquare square;
    std::int32_t slideState = kSlideFlippingIn;
    std::int32_t slideCount = 255;

    // A track change: the picture and the lyrics fade in again (the logo keeps its alpha), the
    // layout starts large, the first picture flips in.
    void Restart();
    // The window opens: the layout starts from the small picture and grows when no lyrics show.
    void Open();
    // Recomputes the square; true when its place or size changed.
    bool Relayout(std::int32_t w, std::int32_t h);
    // One tick. The caller has updated the lyric view at the position first.
    PanelTickResult Step(const PanelTickInput& in);
    // The flip's depth 0..255 for the picture's drawing.
    std::int32_t FlipDepth() const;
};
