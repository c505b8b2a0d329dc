#pragma once

#include <cstdint>

#include "app/lyricpanel/PanelAnimation.h"
#include "app/lyricpanel/TrackInfoOverlay.h"
#include "gui/surface/Surface.h"
#include "gui/windows/FramedWindow.h"

class PlayerLink;

// The resizable lyric and picture panel: the playing track's pictures as a slideshow beside (or,
// without lyrics, instead of) its scrolling lyrics, the track overlay at the bottom, the logo when
// there is nothing to show, a context menu for the lyrics, the pictures and their settings, and
// lyric files and pictures dropped on it attached to the playing entry. One process-wide object
// (GetLyricPictureWindow); its native window exists between Open and Close. UI thread only.
class LyricPictureWindow : public FramedWindow {
public:
    static constexpr Rect kDefaultRect{340, 182, 300, 204};
    static constexpr std::int32_t kMinWidth = 280;
    static constexpr std::int32_t kMinHeight = 204;
    static constexpr std::int32_t kMaxSize = 800;
    // The overlay stands this far above the bottom edge.
    static constexpr std::int32_t kOverlayRise = 70;

    LyricPictureWindow();
    ~LyricPictureWindow() override;

    // Creates the native window owned by the main player (the hub while the player has no native
    // window) with the overlay laid out. False, closed again, when it cannot be made.
    bool Open();
    // Destroys the overlay and the native window; the object, its place and the settings stay.
    void Close();
    bool IsOpen() const { return Hwnd() != platform::kNoWindow; }
    // Back to the default place (the minimum height kept), then opened.
    void ResetPosition();
    // A track change: the animations start again with the first picture flipping in.
    void ResetAnimation();

    // Where the position, duration and source are read; null: the engine. Tests only.
    void SetPlayerLinkForTesting(PlayerLink* link);
    PlayerLink& Link() const;

    const PanelAnimation& Animation() const { return animation_; }
    const TrackInfoOverlay& Overlay() const { return overlay_; }

    void Tick(bool force) override;
    void PaintBackground(bool partial) override;
    void Layout() override;
    std::intptr_t HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void WindowRButtonDown() override;
    void OnCloseButton() override { Close(); }
    // The caption's extra button and a double click on the caption switch to the mini lyric bar.
    void OnExtraButton() override;
    void OnCaptionDoubleClick() override { OnExtraButton(); }
    void OnBoundsChanged() override;
    void DragEnter(const DragData& data, std::int32_t x, std::int32_t y, std::uint32_t keys,
                   std::uint32_t& effect) override;
    void DragOver(std::int32_t x, std::int32_t y, std::uint32_t keys, std::uint32_t& effect) override;
    void Drop(const DragData& data, std::int32_t x, std::int32_t y, std::uint32_t keys,
              std::uint32_t& effect) override;

    // The context menu at the pointer, and what it chose carried out.
    void ShowContextMenu();

private:
    void PaintPicture();
    void PaintLogo();
    void PaintLyrics();

    PlayerLink* link_ = nullptr;
    PanelAnimation animation_;
    TrackInfoOverlay overlay_;
    Surface scaled_;  // the current picture as drawn, kept for its reflection
};

// The process-wide lyric panel.
LyricPictureWindow& GetLyricPictureWindow();

// The hub's command: opens the panel when it is closed, else closes it.
void ToggleLyricPictureWindow();
