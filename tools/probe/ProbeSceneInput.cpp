#include <memory>

#include "gui/dialogs/InputDialog.h"
#include "platform/Cursor.h"
#include "platform/window/VirtualKeys.h"
#include "tools/probe/ProbeScenes.h"

namespace {

// An input dialog asking for a list's name, its field holding text with the caret at the end.
bool BuildInputScene(ProbeScene& scene) {
    platform::SetCursorPosition(160, 140);
    auto dialog = std::make_unique<InputDialog>();
    if (!dialog->Open(platform::kNoWindow, u"我的歌单 Favourites", u"请输入新列表的名称", 64)) return false;
    InputDialog* shown = dialog.get();
    scene.settle = [shown] { shown->Field().KeyDown(platform::VK_END, 0); };
    scene.window = std::move(dialog);
    return true;
}

const ProbeSceneRegistration kInputScene("input", BuildInputScene);

}  // namespace
