/*
 * Fills a list with made-up tracks, marks some of them, and shows it through a view inside a bare
 * popup window. The list is complete before the view gets it, and the window itself is created
 * last. On success the scene owns both window and view; a failed creation leaves the scene
 * untouched.
 */
#include <memory>
#include <string>

#include "app/musiclist/LocalTrackView.h"
#include "gui/windows/GuiWindow.h"
#include "library/collections/OpenLists.h"
#include "library/lists/LocalList.h"
#include "tools/probe/ProbeScenes.h"

namespace {

// The local track view over a list of Chinese songs: the third plays, the fifth failed to open,
// two are selected and the pointer rests on the seventh, over its play button.
bool BuildTrackViewScene(ProbeScene& scene) {
    static const struct {
        const char16_t* title;
        const char16_t* artist;
        std::int32_t seconds;
    } kTracks[] = {
        {u"晴天", u"周杰伦", 269},           {u"七里香", u"周杰伦", 299},      {u"青花瓷", u"周杰伦", 239},
        {u"月亮代表我的心", u"邓丽君", 209}, {u"后来", u"刘若英", 341},        {u"童话", u"光良", 246},
        {u"十年", u"陈奕迅", 205},           {u"小幸运", u"田馥甄", 265},      {u"稻香", u"周杰伦", 223},
        {u"夜曲", u"周杰伦", 226},           {u"如果爱下去", u"张靓颖", 3725},
    };
    auto list = std::make_shared<LocalList>();
    int n = 0;
    for (const auto& t : kTracks) {
        LocalTrack track;
        track.tags.title = t.title;
        track.tags.artist = t.artist;
        // Seconds to milliseconds: the last track's 3725 becomes 3725000, a length of 1:02:05 that
        // passes the hour.
        track.tags.durationMs = t.seconds * 1000;
        track.fileName = u"/music/" + std::u16string(1, static_cast<char16_t>(u'a' + n++)) + u".flac";
        list->Add(track, false);
    }
    {
        // Indexes count from 0, so 2 is the third track. The lock covers just these two marks and
        // ends with the block.
        ByteLockGuard guard(list->Lock());
        list->MarkFocused(2);
        list->MutableAtUnlocked(4)->SetFailed(true);
    }
    list->Select(1);
    list->AddToSelection(8);
    SetPlayingLocalList(list);

    auto window = std::make_unique<GuiWindow>();
    window->SetBounds(60, 60, 380, 220);
    auto view = std::make_unique<LocalTrackView>();
    view->Create(window.get(), Rect{4, 4, 372, 212});
    view->SetList(list);
    if (!window->Create(platform::kNoWindow, false, kCreatePopup)) return false;
    scene.window = std::move(window);
    // Declared after the window in ProbeScene, parts is destroyed first, so the view goes before
    // its parent.
    scene.parts.push_back(std::move(view));
    scene.hoverSet = true;
    scene.hoverX = 60 + 4 + 8;
    // Six rows of 21 lie above: 60 + 4 + 126 + 10 = 200, inside the seventh row's 190 to 210.
    scene.hoverY = 60 + 4 + 6 * 21 + 10;
    return true;
}

const ProbeSceneRegistration kTrackViewScene("trackview", BuildTrackViewScene);

}  // namespace
