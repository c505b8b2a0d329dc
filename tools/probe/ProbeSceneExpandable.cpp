/*
 * Registers a dialog with two text views whose different states come from simulated mouse input:
 * settle clicks the lower view, then the hover point moves the pointer to the upper one.
 */
#include <memory>

#include "gui/controls/ExpandableTextView.h"
#include "gui/windows/DialogWindow.h"
#include "platform/window/NativeWindowTesting.h"
#include "tools/probe/ProbeScenes.h"

namespace {

constexpr const char16_t* kText =
    u"周杰伦, 华语流行乐男歌手、音乐人、演员、导演。2000 年发行首张个人专辑 Jay, 融合 R&B、"
    u"Hip-Hop 与中国风, 此后多次获得金曲奖最佳国语男歌手奖, 作品在华语地区广为流传。";

// Two views of the same text: the upper one collapsed with the pointer over it (its chevron
// shows), the lower one expanded by a click.
bool BuildExpandableScene(ProbeScene& scene) {
    auto window = std::make_unique<DialogWindow>();
    window->SetBounds(60, 60, 300, 240);
    if (!window->Create(platform::kNoWindow)) return false;
    auto collapsed = std::make_unique<ExpandableTextView>();
    collapsed->SetBounds(12, 12, 276, 0);
    collapsed->SetText(kText);
    collapsed->Create(window.get());
    auto expanded = std::make_unique<ExpandableTextView>();
    expanded->SetBounds(12, 72, 276, 0);
    expanded->SetText(kText);
    expanded->Create(window.get());
    scene.settle = [] {
        // The button events carry no position, so this move decides where the click lands: 172,
        // 152, which is 20 pixels below the lower view's top.
        platform::FakeMouseMove(60 + 12 + 100, 60 + 72 + 20);
        platform::FakeMouseButton(0, true);
        platform::FakeMouseButton(0, false);
    };
    scene.hoverSet = true;
    // Applied after settle, so the pointer leaves the clicked view and ends at 172, 92.
    scene.hoverX = 60 + 12 + 100;
    scene.hoverY = 60 + 12 + 20;
    scene.window = std::move(window);
    scene.parts.push_back(std::move(collapsed));
    scene.parts.push_back(std::move(expanded));
    return true;
}

const ProbeSceneRegistration kExpandable("expandable", BuildExpandableScene);

}  // namespace
