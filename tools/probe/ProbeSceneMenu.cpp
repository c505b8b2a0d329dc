#include <memory>

#include "gui/controls/Label.h"
#include "gui/menus/MenuWindow.h"
#include "gui/menus/PopupMenu.h"
#include "gui/skin/Skin.h"
#include "gui/surface/ImageRef.h"
#include "gui/windows/DialogWindow.h"
#include "tools/probe/ProbeScenes.h"

// `render-window menu`: a context menu opened over a sample window, with icons, a check mark, a
// disabled item and a separator, and its submenu open under the pointer.
namespace {

// The menu window with the models it shows (the copies point at the submenu model).
class SampleMenu : public MenuWindow {
public:
    SampleMenu() {
        folder.image = &Skin::Gui15();
        folder.rect = {15, 30, 15, 15};  // the magnifier
        plus.image = &Skin::Gui15();
        plus.rect = {0, 45, 15, 15};
        for (const char16_t* text : {u"按标题", u"按歌手", u"按时长"}) {
            MenuItem item;
            item.text = text;
            item.id = 100 + sort.Size();
            item.checkMark = sort.Size() == 1;
            AppendMenuItem(sort, item);
        }
        MenuItem item;
        item.text = u"播放";
        item.id = 1;
        item.icon = &plus;
        AppendMenuItem(menu, item);
        item = MenuItem{};
        item.text = u"在文件夹中显示";
        item.id = 2;
        item.icon = &folder;
        item.iconAlpha = 0xC0;
        AppendMenuItem(menu, item);
        item = MenuItem{};
        item.text = u"显示歌词";
        item.id = 3;
        item.checkMark = true;
        AppendMenuItem(menu, item);
        item = MenuItem{};
        item.text = u"重命名 (不可用)";
        item.id = 4;
        item.enabled = false;
        AppendMenuItem(menu, item);
        AppendMenuItem(menu, MenuItem{});
        item = MenuItem{};
        item.text = u"排序方式";
        item.id = 5;
        item.submenu = &sort;
        AppendMenuItem(menu, item);
        item = MenuItem{};
        item.text = u"从列表中删除";
        item.id = 6;
        AppendMenuItem(menu, item);
    }
    ImageRef folder;
    ImageRef plus;
    PopupMenu menu;
    PopupMenu sort{0};
};

bool BuildMenuScene(ProbeScene& scene) {
    auto window = std::make_unique<DialogWindow>();
    window->SetBounds(60, 60, 300, 220);
    auto caption = std::make_unique<Label>();
    caption->SetText(u"KELVARO 窗口 menu · 右键菜单");
    caption->SetBounds(12, 8, 276, 24);
    caption->Create(window.get());
    if (!window->Create(platform::kNoWindow)) return false;
    auto menu = std::make_unique<SampleMenu>();
    SampleMenu* shown = menu.get();
    GuiWindow* opener = window.get();
    scene.settle = [shown, opener] {
        shown->Move(140, 90);
        shown->Open(shown->menu, opener->Hwnd(), opener->Hwnd());
    };
    // The pointer rests on "排序方式", whose submenu opens beside it.
    scene.hoverSet = true;
    scene.hoverX = 140 + 30;
    scene.hoverY = 90 + 21 * 4 + 9 + 10;
    scene.extraRight = 220;
    scene.extraBottom = 40;
    scene.window = std::move(window);
    scene.parts.push_back(std::move(caption));
    scene.parts.push_back(std::move(menu));
    return true;
}

const ProbeSceneRegistration kMenuScene("menu", BuildMenuScene);

}  // namespace
