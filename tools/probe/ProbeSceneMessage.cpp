#include <memory>

#include "gui/dialogs/MessageDialog.h"
#include "tools/probe/ProbeScenes.h"

namespace {

// A message dialog with OK and Cancel over a text that wraps Chinese between characters and Latin
// at spaces, the pointer on OK.
bool BuildMessageScene(ProbeScene& scene) {
    auto dialog = std::make_unique<MessageDialog>();
    dialog->SetWidth(360);
    const char16_t* text =
        u"有一个应用希望 KELVARO 进入后台播放服务, 按 [确定] 允许。The playlist \"Evening Jazz Collection\" "
        u"will keep playing while the window is closed.\n\n换行之后的第二段。";
    if (!dialog->Open(platform::kNoWindow, text, kMessageOkCancel)) return false;
    if (PushButton* ok = dialog->OkButton()) {
        scene.hoverSet = true;
        scene.hoverX = dialog->GetX() + ok->GetX() + ok->GetWidth() / 2;
        scene.hoverY = dialog->GetY() + ok->GetY() + ok->GetHeight() / 2;
    }
    scene.window = std::move(dialog);
    return true;
}

const ProbeSceneRegistration kMessage("message", BuildMessageScene);

}  // namespace
