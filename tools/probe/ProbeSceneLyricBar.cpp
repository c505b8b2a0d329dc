#include <memory>
#include <string_view>

#include "app/lyricbar/MiniLyricWindow.h"
#include "app/player/PlayerLink.h"
#include "online/lyrics/NowPlayingLyrics.h"
#include "tools/probe/ProbeScenes.h"

namespace {

constexpr std::u16string_view kLrc =
    u"[00:01.00]月光洒在窗前\n"
    u"[00:05.00]我在等一个人回来 waiting for you\n"
    u"[00:09.50]风吹过城市的夜晚\n"
    u"[00:14.00]Every night I dream of you\n";

// Half way through the second line of a four-minute track.
class SampleLyricLink : public PlayerLink {
public:
    std::int64_t PositionMs() override { return 7200; }
    std::int32_t DurationMs() override { return 240000; }
    bool IsStoppedOrStopping() override { return false; }
};
SampleLyricLink gSampleLink;

// The mini lyric bar showing the sample lyrics, widened so that the neighbouring lines show
// beside the one being sung; the pointer over it brings up its two buttons.
bool BuildLyricBarScene(ProbeScene& scene) {
    gNowPlayingLyrics.Reset();
    {
        ByteLockGuard guard(gNowPlayingLyrics.lock);
        std::u16string_view rest = kLrc;
        while (!rest.empty()) {
            const std::size_t end = rest.find(u'\n');
            gNowPlayingLyrics.ParseLine(rest.substr(0, end));
            rest.remove_prefix(end == std::u16string_view::npos ? rest.size() : end + 1);
        }
        gNowPlayingLyrics.SortLines();
    }
    auto bar = std::make_unique<MiniLyricWindow>();
    bar->SetPlayerLinkForTesting(&gSampleLink);
    bar->SetBounds(60, 60, 504, MiniLyricWindow::kHeight);
    if (!bar->Open()) return false;
    // The strip needs 32 ticks to fade in fully.
    scene.settle = [] { RunProbeTicks(24); };
    scene.window = std::move(bar);
    return true;
}

const ProbeSceneRegistration kRegistration("lyricbar", BuildLyricBarScene);

}  // namespace
