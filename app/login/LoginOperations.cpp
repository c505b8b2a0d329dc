#include "app/hub/HubActions.h"
#include "app/hub/WindowOperations.h"
#include "app/login/LoginWindow.h"
#include "app/player/MainPlayerWindow.h"
#include "core/services/ServiceState.h"

bool IsLoginWindowOpen() { return GetLoginWindow().IsOpen(); }

void OpenLoginWindow() {
    LoginWindow& window = GetLoginWindow();
    platform::WindowHandle owner = GetMainPlayerWindow().Hwnd();
    if (owner == platform::kNoWindow) owner = GetMainWindow();
    DisableMainWindows();
    if (window.Open(owner)) window.RunModal();
    // The loop also ends when the program does: the window closes with it, waiting for its worker.
    window.Close();
    EnableMainWindows();
}

void CloseLoginWindow() { GetLoginWindow().Close(); }
