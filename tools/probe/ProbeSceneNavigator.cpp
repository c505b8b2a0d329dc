#include <memory>
#include <string>

#include "app/navigator/NavigatorLinks.h"
#include "app/navigator/NavigatorWindow.h"
#include "online/search/SearchResults.h"
#include "tools/probe/ProbeScenes.h"

namespace {

IdName Named(const char16_t* id, const char16_t* name) {
    IdName out;
    out.id = id;
    out.name = name;
    return out;
}

// The tracks the search "found": the probe runs no service, so the scene's search only keeps
// the text and the results are put in place here.
void FillTrackResults() {
    static const char16_t* const kTracks[][3] = {
        {u"tr1", u"晴天", u"叶惠美"},
        {u"tr2", u"七里香", u"七里香"},
        {u"tr3", u"青花瓷", u"我很忙"},
        {u"tr4", u"稻香", u"魔杰座"},
        {u"tr5", u"夜曲", u"十一月的萧邦"},
        {u"tr6", u"简单爱", u"范特西"},
        {u"tr7", u"告白气球", u"周杰伦的床边故事"},
        {u"tr8", u"发如雪", u"十一月的萧邦"},
        {u"tr9", u"蒲公英的约定", u"我很忙"},
        {u"tr10", u"听妈妈的话", u"依然范特西"},
    };
    SearchResultList& list = gSearchResults[0];
    list.Clear();
    for (const auto& t : kTracks) {
        OnlineTrack track;
        track.track = Named(t[0], t[1]);
        track.track.status = 1;
        track.artists.push_back(Named(u"ar1", u"周杰伦"));
        track.album = Named(u"al1", t[2]);
        list.Add(track, false);
    }
    list.SetModified(true);
}

// The navigator searching "周杰伦": the panel slid down over the recommendations, the tracks tab
// with ten results, the pointer over the third, which shows its play and add buttons.
bool BuildNavigatorScene(ProbeScene& scene) {
    NavigatorLinks links;
    links.setSearchQuery = [](int, const char16_t*) {};
    links.requestNextPage = [](int) {};
    links.searchHasMore = [](int) { return false; };
    links.isSearchRunning = [] { return false; };
    SetNavigatorLinks(links);
    auto window = std::make_unique<NavigatorWindow>();
    window->SetBounds(80, 100, 320, 300);
    if (!window->Open()) return false;
    NavigatorWindow* navigator = window.get();
    scene.window = std::move(window);
    scene.settle = [navigator] {
        navigator->Search().SetText(u"周杰伦");
        navigator->OnEditNotify(&navigator->Search());
        FillTrackResults();
        RunProbeTicks(30);
    };
    scene.hoverSet = true;
    scene.hoverX = 80 + 160;
    scene.hoverY = 100 + 49 + 2 * 21 + 10;
    return true;
}

const ProbeSceneRegistration kNavigatorScene("navigator", BuildNavigatorScene);

}  // namespace
