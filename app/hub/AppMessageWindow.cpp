#include "app/hub/AppMessageWindow.h"

#include "app/AppIdentity.h"
#include "app/hub/CopyDataText.h"
#include "app/startup/PendingModules.h"
#include "app/startup/Services.h"
#include "core/util/Log.h"
#include "engine/player/CommandLinePlay.h"
#include "gui/toolkit/GuiLoop.h"
#include "platform/Endpoints.h"

namespace {

// The hub's handle; kNoWindow while no hub exists. UI thread only.
platform::WindowHandle gHub = platform::kNoWindow;

}  // namespace

bool AppMessageWindow::Create() {
    Destroy();
    const platform::WindowHandle window =
        platform::CreateMessageWindow([](platform::WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
            if (w != gHub) return std::intptr_t{0};
            return AppMessageWindow::HandleMessage(m, wp, lp);
        });
    if (window == platform::kNoWindow) return false;
    gHub = window;
    if (!platform::PublishWindow(window, kHubWindowClass, kHubWindowTitle)) {
        LogLine("another player's window holds the name %s; a second start will not find this one", kHubWindowTitle);
    }
    return true;
}

void AppMessageWindow::Destroy() {
    if (gHub == platform::kNoWindow) return;
    platform::DestroyMessageWindow(gHub);
    gHub = platform::kNoWindow;
}

platform::WindowHandle AppMessageWindow::Handle() { return gHub; }

std::intptr_t AppMessageWindow::HandleMessage(std::uint32_t message, std::uintptr_t, std::intptr_t lParam) {
    switch (message) {
        case platform::WM_CLOSE:
            Gui::Shutdown();
            return 0;
        case platform::WM_ENDSESSION:
            // The run loop saves, closes and stops once the UI loop has ended.
            Gui::Shutdown();
            return 0;
        case platform::WM_ACTIVATE_REQUEST:
            // Nothing to raise until the player windows exist.
            return 1;
        case platform::WM_COPYDATA: {
            const auto* record = reinterpret_cast<const platform::CopyDataRecord*>(lParam);
            if (!record || !record->data) return 0;
            const std::u16string text = ReadCopyDataText(record->data, record->size);
            if (record->code == COPYDATA_SHELLAPP_REQUEST) {
                pending::HandleShellAppRequest(text);
                return 1;
            }
            if (record->code == COPYDATA_OPEN_PATH) {
                PlayCommandLinePath(text, false);
                return 1;
            }
            return 0;
        }
        default:
            return 0;
    }
}
