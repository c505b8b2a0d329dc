#include "app/shell/ShellApp.h"

#include "app/hub/AppMessageWindow.h"
#include "app/hub/HubActions.h"
#include "app/shell/ShellHost.h"
#include "app/startup/SingleInstance.h"
#include "gui/dialogs/MessageDialog.h"
#include "gui/toolkit/GuiLoop.h"

void HandleShellAppRequest(std::u16string_view argument) {
    if (!IsShellAppArgument(argument)) return;
    const auto host = ParseShellHostNumber(argument);
    if (!host) return;
    if (AppMessageWindow::Handle() != platform::kNoWindow) {
        // The question is modal like every other: while it is up no menu of the players acts.
        DisableMainWindows();
        const std::int32_t answer =
            ShowMessageDialog(platform::kNoWindow, u"有一个应用希望 KELVARO 进入后台播放服务, 按 [确定] 允许",
                              kMessageOkCancel, 400);
        EnableMainWindows();
        if (answer != 1) return;
    }
    AttachShellHost(*host);
    Gui::Shutdown();
}
