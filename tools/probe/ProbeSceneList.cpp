#include <memory>
#include <string>

#include "app/lists/PlainRowPainter.h"
#include "gui/windows/GuiWindow.h"
#include "library/lists/LocalList.h"
#include "tools/probe/ProbeScenes.h"

namespace {

// A list view over a local list of Chinese and Latin titles, more than fit (so the scroll bar
// shows), with two rows selected and the pointer resting on a third.
bool BuildListScene(ProbeScene& scene) {
    static const char16_t* const kTitles[] = {
        u"周杰伦 - 晴天",
        u"Yesterday - The Beatles",
        u"七里香",
        u"Hotel California",
        u"青花瓷",
        u"月亮代表我的心",
        u"Take Five - Dave Brubeck",
        u"后来",
        u"Bohemian Rhapsody",
        u"稻香",
        u"童话",
        u"Clair de Lune",
        u"十年",
        u"夜曲",
        u"Blue in Green",
        u"小幸运",
    };
    auto list = std::make_shared<LocalList>();
    int n = 0;
    for (const char16_t* title : kTitles) {
        LocalTrack track;
        track.tags.title = title;
        track.fileName = u"/music/" + std::u16string(1, static_cast<char16_t>(u'a' + n++)) + u".flac";
        list->Add(track, false);
    }
    list->Select(2);
    list->AddToSelection(4);

    auto window = std::make_unique<GuiWindow>();
    window->SetBounds(60, 60, 320, 260);
    auto view = std::make_unique<PlainListView<LocalList>>();
    view->SetBounds(8, 8, 304, 244);
    view->Create(window.get(), 24, true);
    view->BindList(list);
    if (!window->Create(platform::kNoWindow, false, kCreatePopup)) return false;
    scene.window = std::move(window);
    scene.parts.push_back(std::move(view));
    // On the seventh row.
    scene.hoverSet = true;
    scene.hoverX = 60 + 8 + 120;
    scene.hoverY = 60 + 8 + 6 * 24 + 12;
    return true;
}

const ProbeSceneRegistration kListScene("list", BuildListScene);

}  // namespace
