#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/lyricpanel/LyricPictureWindow.h"
#include "app/player/PlayerLink.h"
#include "core/text/TextConvert.h"
#include "engine/player/NowPlaying.h"
#include "library/tracks/LocalTrack.h"
#include "online/images/NowPlayingPictures.h"
#include "online/lyrics/NowPlayingLyrics.h"
#include "platform/ImageEncoder.h"
#include "tools/probe/ProbeScenes.h"

namespace {

constexpr std::u16string_view kLrc =
    u"[00:01.00]月光洒在窗前\n"
    u"[00:05.00]我在等一个人回来 waiting for you\n"
    u"[00:09.50]风吹过城市的夜晚\n"
    u"[00:14.00]Every night I dream of you\n"
    u"[00:20.00]星星也在眨眼\n";

// Three seconds into a local track of 3:45; the position creeps on so the lyric slide settles.
class PanelProbeLink : public PlayerLink {
public:
    std::int64_t PositionMs() override { return 3000 + static_cast<std::int64_t>(calls_++ / 4); }
    std::int32_t DurationMs() override { return 225000; }
    bool IsPlayingOrStarting() override { return true; }
    bool IsStoppedOrStopping() override { return false; }
    bool IsBusyTooLong() override { return false; }
    int BufferingPercent() override { return 0; }
    bool IsOnlineSource() override { return false; }
    bool IsRadioSource() override { return false; }

private:
    std::uint64_t calls_ = 0;
};
PanelProbeLink gPanelLink;

void LoadSampleLyrics() {
    gNowPlayingLyrics.Reset();
    ByteLockGuard guard(gNowPlayingLyrics.lock);
    gNowPlayingLyrics.trackDuration = 225000;
    std::u16string_view rest = kLrc;
    while (!rest.empty()) {
        const std::size_t end = rest.find(u'\n');
        gNowPlayingLyrics.ParseLine(rest.substr(0, end));
        rest.remove_prefix(end == std::u16string_view::npos ? rest.size() : end + 1);
    }
    gNowPlayingLyrics.SortLines();
}

// A warm diagonal gradient as the track's picture, written to a temporary file and loaded the way
// the player loads a cover.
void LoadSamplePicture() {
    constexpr std::int32_t w = 200, h = 160;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) {
            const auto r = static_cast<std::uint32_t>(200 + x / 4);
            const auto g = static_cast<std::uint32_t>(80 + y / 2);
            const auto b = static_cast<std::uint32_t>(60 + (x + y) / 6);
            pixels[static_cast<std::size_t>(y) * w + x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    const std::string path = "/tmp/kelvaro-probe-panel-" + std::to_string(::getpid()) + ".png";
    NowPlayingPictures& pictures = GetNowPlayingPictures();
    pictures.Clear();
    if (platform::WritePngFile(path, pixels.data(), w, h)) pictures.AddPictureFile(Utf8ToWide(path));
    std::remove(path.c_str());
}

// The lyric panel playing a local track with a picture and lyrics: the small picture at the left,
// the lyrics beside it with the current line highlighted, the track overlay at the bottom.
bool BuildLyricPanelScene(ProbeScene& scene) {
    LocalTrack track;
    track.fileName = u"/music/月光.flac";
    track.tags.title = u"月光";
    track.tags.artist = u"示例歌手";
    track.tags.album = u"夜晚的歌";
    SetNowPlayingFromLocal(track);
    LoadSampleLyrics();
    LoadSamplePicture();
    auto window = std::make_unique<LyricPictureWindow>();
    window->SetPlayerLinkForTesting(&gPanelLink);
    if (!window->Open()) return false;
    scene.window = std::move(window);
    scene.settle = [] { RunProbeTicks(120); };
    return true;
}

const ProbeSceneRegistration kLyricPanel("lyricpanel", BuildLyricPanelScene);

}  // namespace
