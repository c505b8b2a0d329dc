#pragma once

#include <array>
#include <cstdint>

#include "gui/windows/DialogShadowWindow.h"
#include "gui/windows/GuiWindow.h"

// The window kind of dialogs, popup menus, drop-down lists, message and input boxes: a plain
// popup that any free spot drags and its edges resize, with four shadow windows whose depth grows
// while it is active (always shallow for menus). Dialogs take no part in docking. UI thread only.
class DialogWindow : public GuiWindow {
public:
    static constexpr std::int32_t kActiveDepth = 28;
    static constexpr std::int32_t kInactiveDepth = 20;

    DialogWindow();
    ~DialogWindow() override;

    // The size goes up to the minimum and then down to the maximum (the maximum wins), then the
    // dialog and its shadow windows are created. False when the dialog's window cannot be made.
    bool Create(platform::WindowHandle parent);
    void Destroy() override;

    void Tick(bool force) override;
    std::intptr_t HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void SetTopmost(bool on) override;
    // Raises the dialog with its shadows, leaving its topmost state as it is: a modal dialog makes
    // itself topmost as it opens (and so comes above the topmost panels); a window of this kind
    // that is not modal (the information browser) stays on top only as the topmost setting says.
    void Raise() override;
    // Raised by the desktop, the dialog alone: its shadows follow.
    void FollowDesktopRaise() override { Raise(); }
    void WindowMouseMove(std::int32_t x, std::int32_t y) override;
    void WindowLButtonDown() override;
    void PaintOverlay() override;
    std::intptr_t OnWmWindowPosChanging(std::uintptr_t wParam, WindowPos* pos) override;
    // Moved or sized by the desktop: the shadows follow (drawn again for a new size), and a
    // resized dialog lays out and repaints.
    void OnDesktopPlaced(bool sized) override;
    void OnWmLButtonDown() override;

    // active = the focused window, or a window that owns it (directly or further up), is this one.
    void UpdateActive();
    // Places the shadows again (repainting them at the current depth with repaint) and presents.
    void UpdateShadows(bool repaint);

    bool IsActive() const { return active_; }
    std::int32_t Depth() const { return depth_; }
    bool ShadowsOn() const { return shadowsOn_; }
    DialogShadowWindow& Shadow(std::int32_t side) { return shadows_[static_cast<std::size_t>(side)]; }

private:
    bool active_ = false;
    std::int32_t depth_ = 5;
    bool shadowsOn_ = false;
    std::array<DialogShadowWindow, 4> shadows_;
};
