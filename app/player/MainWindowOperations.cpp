#include "app/hub/WindowOperations.h"
#include "app/player/MainPlayerWindow.h"
#include "core/settings/Settings.h"
#include "platform/tray/TrayIcon.h"
#include "platform/window/ModalLoops.h"
#include "platform/window/NativeWindow.h"

// Minimising and restoring the main player, for its own button, the tray icon and the hotkeys.
// UI thread only.

bool IsMainWindowAway() {
    const MainPlayerWindow& main = GetMainPlayerWindow();
    return main.Hwnd() != platform::kNoWindow &&
           (platform::IsNativeWindowMinimized(main.Hwnd()) || platform::IsNativeWindowHiddenByDesktop(main.Hwnd()));
}

void MinimizeMainWindow() {
    const MainPlayerWindow& main = GetMainPlayerWindow();
    if (main.Hwnd() == platform::kNoWindow) return;
    platform::MinimizeNativeWindow(main.Hwnd());
    // Without a taskbar button the tray icon is the way back, so the window leaves the desktop
    // too. Where no host shows the icon it stays in the desktop's window lists instead: hidden, it
    // could only come back through a second start.
    if (!main.HasTaskbarButton() && platform::IsTrayIconShownByHost())
        platform::ShowNativeWindow(main.Hwnd(), false);
}

void RestoreMainWindow() {
    MainPlayerWindow& main = GetMainPlayerWindow();
    if (main.Hwnd() == platform::kNoWindow) return;
    platform::RestoreNativeWindow(main.Hwnd());
    // Hidden by a minimise without a taskbar button (or by one before the setting changed).
    platform::ShowNativeWindow(main.Hwnd(), true);
    platform::RaiseNativeWindow(main.Hwnd());
    // Asked for by the user through another program (the tray): the desktop brings it back as its
    // taskbar would, also out of "show desktop" or from another workspace.
    platform::ActivateNativeWindowForUser(main.Hwnd());
    // A modal dialog over the player keeps the keyboard; it comes back last, above the panels.
    const bool modal = platform::IsModalLoopRunning();
    if (!modal) platform::SetKeyboardFocus(main.Hwnd());
    // Made topmost for a moment and then put back, every panel comes up above the other
    // programs' windows with the player.
    // The setting, not the window's state: the panels come back as the user chose them.
    const bool wasTopmost = gSettings.topmost;
    SetWindowsTopmost(true);
    SetWindowsTopmost(wasTopmost);
    if (modal) platform::BringModalWindowForward();
}
