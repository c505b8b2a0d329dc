#include <memory>

#include "gui/controls/FramedEditBox.h"
#include "gui/controls/RoundedEditBox.h"
#include "gui/controls/SearchBox.h"
#include "gui/windows/DialogWindow.h"
#include "platform/window/NativeWindow.h"
#include "platform/window/VirtualKeys.h"
#include "tools/probe/ProbeScenes.h"

namespace {

// The edit boxes in a dialog: a rounded box with a selection, a framed box with Chinese text and
// the caret, a search box with its clear button and an empty framed box showing its placeholder.
bool BuildEditScene(ProbeScene& scene) {
    auto window = std::make_unique<DialogWindow>();
    window->SetBounds(80, 80, 320, 150);
    auto rounded = std::make_unique<RoundedEditBox>();
    auto framed = std::make_unique<FramedEditBox>();
    auto search = std::make_unique<SearchBox>();
    auto empty = std::make_unique<FramedEditBox>();
    rounded->SetBounds(24, 16, 272, 19);
    framed->SetBounds(18, 48, 284, 19);
    search->SetBounds(24, 80, 252, 19);
    empty->SetBounds(18, 112, 284, 19);
    if (!window->Create(platform::kNoWindow)) return false;
    if (!rounded->Create(64, window.get()) || !framed->Create(64, window.get()) ||
        !search->Create(window.get()) || !empty->Create(64, window.get()))
        return false;
    rounded->SetText(u"Selected text 选中的文字");
    rounded->Select(9, 18, 18);
    framed->SetText(u"周杰伦 · 七里香");
    search->SetText(u"搜索 music");
    empty->SetPlaceholder(u"输入列表名称");
    platform::SetKeyboardFocus(window->Hwnd());
    framed->SetFocus();
    FramedEditBox* caretBox = framed.get();
    // The caret is shown at once after a key and stays so for the ticks before the picture.
    scene.settle = [caretBox] { caretBox->KeyDown(platform::VK_END, 0); };
    scene.parts.push_back(std::move(rounded));
    scene.parts.push_back(std::move(framed));
    scene.parts.push_back(std::move(search));
    scene.parts.push_back(std::move(empty));
    scene.window = std::move(window);
    return true;
}

const ProbeSceneRegistration kEditScene("edit", BuildEditScene);

}  // namespace
