#pragma once

#include <cstdint>

#include "app/lyricbar/MiniLyricStrip.h"
#include "gui/controls/ImageButton.h"
#include "gui/surface/Rect.h"
#include "gui/windows/DockingWindow.h"

class PlayerLink;

// The mini lyric bar: a one-line, always-on-top layered bar without owner that shows the playing
// track's lyrics on one scrolling row, the point being sung in the middle, glowing on a
// transparent background. It docks with the player windows; while the pointer is over it, two
// small buttons show (to the lyric panel, and close). It alternates with the lyric panel: opening
// one closes the other. One process-wide object (GetMiniLyricWindow); its native window exists
// between Open and Close, and its rectangle is kept in between. UI thread only.
class MiniLyricWindow : public DockingWindow {
public:
    static constexpr Rect kDefaultRect{338, 180, 304, 24};
    static constexpr std::int32_t kMinWidth = 204;
    static constexpr std::int32_t kMaxWidth = 804;
    static constexpr std::int32_t kHeight = 24;
    // The buttons stand this far left of the right edge; the strip keeps this much room at each
    // side.
    static constexpr std::int32_t kPanelButtonRight = 27;
    static constexpr std::int32_t kCloseButtonRight = 17;
    static constexpr std::int32_t kButtonSize = 9;
    static constexpr std::int32_t kButtonTop = 4;
    static constexpr std::int32_t kStripLeft = 8;
    static constexpr std::int32_t kStripTop = 3;
    static constexpr std::int32_t kStripHeight = 18;
    // The strip fades in and out by this much a tick, and fades out this long before the end.
    static constexpr std::uint8_t kStripAlphaStep = 8;
    static constexpr std::int32_t kTrackTailMs = 2000;

    MiniLyricWindow();
    ~MiniLyricWindow() override;

    // Closes the lyric panel and any open bar; the strip starts transparent; creates the layered
    // topmost window without owner, registered for docking and taking dropped files, with its two
    // buttons and the strip. False when the native window cannot be made.
    bool Open();
    // The buttons and the strip leave; the native window is destroyed (the rectangle is kept).
    void Close();
    // Open when closed, else closed.
    void Toggle();
    bool IsOpen() const { return Hwnd() != platform::kNoWindow; }
    // Back to the default rectangle, and closed.
    void ResetPosition();

    // Where the position and duration come from; null: the engine. Tests only.
    void SetPlayerLinkForTesting(PlayerLink* link) { link_ = link; }

    // --- The window's operations ---------------------------------------------------------------
    void Layout() override;
    void Tick(bool force) override;
    std::intptr_t HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void WindowRButtonDown() override;
    bool WindowDoubleClick() override;
    void OnImageButtonClick(GuiWidget* child) override;
    void DragEnter(const DragData& data, std::int32_t x, std::int32_t y, std::uint32_t keys,
                   std::uint32_t& effect) override;
    void DragOver(std::int32_t x, std::int32_t y, std::uint32_t keys, std::uint32_t& effect) override;
    void Drop(const DragData& data, std::int32_t x, std::int32_t y, std::uint32_t keys,
              std::uint32_t& effect) override;

    // The elements, for the window's tests and the probe.
    const ImageButton& PanelButton() const { return panel_; }
    const ImageButton& CloseButton() const { return close_; }
    const MiniLyricStrip& Strip() const { return strip_; }
    MiniLyricStrip& Strip() { return strip_; }
    std::uint8_t StripAlpha() const { return strip_.StripAlpha(); }

private:
    PlayerLink& Link() const;
    void CreateElements();
    void DestroyElements();
    // Steps 1-3 of the tick.
    void TickElements();
    // The lyric menu at the pointer, while a local file plays.
    void ShowContextMenu();

    PlayerLink* link_ = nullptr;
    ImageButton panel_, close_;
    MiniLyricStrip strip_;
};

// The process-wide mini lyric bar.
MiniLyricWindow& GetMiniLyricWindow();
