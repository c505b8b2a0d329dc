#include <memory>
#include <string>

#include "app/musiclist/MusicListWindow.h"
#include "library/collections/Collections.h"
#include "library/collections/OpenLists.h"
#include "library/lists/LocalList.h"
#include "tools/probe/ProbeScenes.h"

namespace {

ListRef UserLocalList(const char16_t* name, const char16_t* file) {
    ListRef ref;
    ref.kind = LIST_KIND_LOCAL;
    ref.sub = LIST_SUB_USER;
    ref.name = name;
    ref.data = file;
    return ref;
}

// The music list window over a small library of Chinese lists: the local tab, four lists of the
// user's, the second shown with its tracks, one of them selected.
bool BuildMusicListScene(ProbeScene& scene) {
    AddBuiltInEntries();
    gTabs.SelectKind(LIST_KIND_LOCAL);
    for (const ListRef& ref :
         {UserLocalList(u"周杰伦精选", u"1.locallist"), UserLocalList(u"华语经典", u"2.locallist"),
          UserLocalList(u"轻音乐", u"3.locallist"), UserLocalList(u"旅途", u"4.locallist")})
        gLocalLists.Add(ref, true);
    gLocalLists.Select(2);
    const std::shared_ptr<LocalList> list = GetDisplayedLocalList();
    if (!list) return false;
    static const char16_t* const kTracks[][2] = {
        {u"晴天", u"周杰伦"},         {u"七里香", u"周杰伦"},     {u"青花瓷", u"周杰伦"},
        {u"稻香", u"周杰伦"},         {u"夜曲", u"周杰伦"},       {u"简单爱", u"周杰伦"},
        {u"告白气球", u"周杰伦"},     {u"听妈妈的话", u"周杰伦"}, {u"发如雪", u"周杰伦"},
        {u"蒲公英的约定", u"周杰伦"},
    };
    int n = 0;
    for (const auto& track : kTracks) {
        LocalTrack entry;
        entry.tags.title = track[0];
        entry.tags.artist = track[1];
        entry.tags.durationMs = 200000 + 7000 * n;
        entry.fileName = u"/music/" + std::u16string(1, static_cast<char16_t>(u'a' + n++)) + u".flac";
        list->Add(entry, false);
    }
    list->Select(1);

    auto window = std::make_unique<MusicListWindow>();
    window->SetBounds(80, 100, 440, 300);
    if (!window->Open()) return false;
    scene.window = std::move(window);
    // Over the third track: the local view shows its play and remove buttons there.
    scene.hoverSet = true;
    scene.hoverX = 80 + 300;
    scene.hoverY = 100 + 25 + 2 * 21 + 10;
    return true;
}

const ProbeSceneRegistration kMusicListScene("musiclist", BuildMusicListScene);
const ProbeSceneRegistration kMusicListSceneHyphen("music-list", BuildMusicListScene);

}  // namespace
