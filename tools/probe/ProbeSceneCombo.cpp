/*
 * Registers a dialog with a label and a combo box, whose list is opened only in the settle step,
 * once the dialog itself has finished opening.
 */
#include <memory>
#include <string>

#include "gui/controls/ComboBox.h"
#include "gui/controls/Label.h"
#include "gui/windows/DialogWindow.h"
#include "tools/probe/ProbeScenes.h"

namespace {

// A combo box of proxy types with its drop-down list open and the pointer on the fourth row.
bool BuildComboScene(ProbeScene& scene) {
    auto window = std::make_unique<DialogWindow>();
    window->SetBounds(60, 60, 280, 90);
    if (!window->Create(platform::kNoWindow)) return false;
    auto label = std::make_unique<Label>();
    label->SetBounds(16, 20, 70, 19);
    label->SetText(u"代理类型");
    label->Create(window.get());
    auto combo = std::make_unique<ComboBox>();
    combo->SetBounds(90, 20, 170, 19);
    combo->Create(window.get());
    combo->SetCaption(u"请选择代理类型");
    for (const char16_t* item :
         {u"不使用代理", u"使用系统代理", u"HTTP 代理", u"SOCKS4 代理", u"SOCKS5 代理"})
        combo->AddItem(item);
    combo->Select(2);
    ComboBox* box = combo.get();
    // The raw pointer stays valid because moving the unique_ptr into scene.parts doesn't move the
    // box itself.
    scene.settle = [box] { box->DropDown().Open(*box); };
    scene.hoverSet = true;
    scene.hoverX = 60 + 90 + 60;
    // Window top, box top, the list's offset, three full rows, then 10 pixels into the fourth.
    scene.hoverY = 60 + 20 + DropDownList::kDropOffset + 3 * DropDownList::kRowHeight + 10;
    // Makes the picture taller by the five rows, as the open list hangs below the dialog.
    scene.extraBottom = 5 * DropDownList::kRowHeight;
    scene.window = std::move(window);
    scene.parts.push_back(std::move(label));
    scene.parts.push_back(std::move(combo));
    return true;
}

const ProbeSceneRegistration kCombo("combo", BuildComboScene);

}  // namespace
