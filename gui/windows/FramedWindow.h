#pragma once

#include <array>
#include <cstdint>

#include "gui/windows/FrameBorderWindow.h"
#include "gui/windows/GuiWindow.h"

// CaptionButton flags of SetCaptionButtons; the display order is 1, 2, 0x10, 8, 4 (close last).
inline constexpr std::int32_t kCaptionButton0 = 0x01;
inline constexpr std::int32_t kCaptionButton1 = 0x02;
inline constexpr std::int32_t kCaptionClose = 0x04;
inline constexpr std::int32_t kCaptionPin = 0x08;
inline constexpr std::int32_t kCaptionExtra = 0x10;

// The window kind of the resizable tool windows: a plain popup surrounded by four layered frame
// windows (caption bar above, soft borders beside and below), with magnetic docking, an opening
// zoom of the frame followed by a fade-in of the contents, and blur behind the caption bar.
// UI thread only.
class FramedWindow : public GuiWindow {
public:
    // Caption button codes: what a click does, and the glyph cell (15 k, 0) of "GUI15".
    static constexpr std::int32_t kCodeButton0 = 0;
    static constexpr std::int32_t kCodeButton1 = 1;
    static constexpr std::int32_t kCodeClose = 2;
    static constexpr std::int32_t kCodePinned = 3;
    static constexpr std::int32_t kCodeUnpinned = 4;
    static constexpr std::int32_t kCodeExtra = 5;

    FramedWindow();
    ~FramedWindow() override;

    // Keeps the window with its caption on its monitor, creates it and its frame windows and
    // registers it for docking. False when the native window cannot be made.
    bool Create(platform::WindowHandle parent);
    void Destroy() override;
    void SetCaptionButtons(std::int32_t flags);

    void Tick(bool force) override;
    std::intptr_t HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void SetTopmost(bool on) override;
    void Raise() override;
    // Raised by the desktop (pressed, or with the player its panels hang on), the body alone: its
    // frames come back above it.
    void FollowDesktopRaise() override { Raise(); }
    void Layout() override { GuiWindow::Paint(); }
    void WindowLButtonDown() override;
    void PaintOverlay() override;
    void OnBoundsChanged() override;
    // With its caption bar.
    Rect RectKeptOnMonitor() const override { return {x_, y_ - 17, w_, h_}; }
    ResizeEdge HitTestEdge(std::int32_t x, std::int32_t y) override;

    virtual void OnCaptionButton0() {}
    virtual void OnCaptionButton1() {}
    virtual void OnCloseButton() {}
    virtual void OnTopmostToggled(bool on) { (void)on; }
    virtual void OnExtraButton() {}
    virtual void OnCaptionDoubleClick() {}

    // The caption bar's button-up: the pressed button acts when the release is over it.
    void OnCaptionClick();

    FrameBorderWindow& Frame(std::int32_t part) { return frames_[static_cast<std::size_t>(part)]; }
    std::uint8_t FadeOverlay() const { return fadeOverlay_; }
    std::int32_t ButtonCount() const { return buttonCount_; }
    std::int32_t ButtonCode(std::int32_t i) const { return buttonCodes_[static_cast<std::size_t>(i)]; }
    std::int32_t PressedButton() const { return pressedButton_; }
    std::int32_t HoveredButton() const { return hoveredButton_; }
    std::uint8_t ButtonAlpha(std::int32_t i) const { return buttonAlpha_[static_cast<std::size_t>(i)]; }
    std::uint8_t CaptionHover() const { return captionHover_; }

private:
    friend class FrameBorderWindow;

    std::array<FrameBorderWindow, 4> frames_;
    std::uint8_t fadeOverlay_ = 0;
    std::int32_t captionFlags_ = 0;
    std::int32_t buttonCount_ = 0;
    std::array<std::int32_t, 4> buttonCodes_{};
    std::int32_t pressedButton_ = -1;
    std::int32_t hoveredButton_ = -1;
    std::array<std::uint8_t, 4> buttonAlpha_{};
    std::uint8_t captionHover_ = 0;
};
