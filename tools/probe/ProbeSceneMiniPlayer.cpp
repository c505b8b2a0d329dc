#include <memory>

#include "app/miniplayer/MiniPlayerWindow.h"
#include "app/player/PlayerLink.h"
#include "tools/probe/ProbeScenes.h"

namespace {

// A service track playing: 1:05 of 3:45, marked as a favourite, the player settled.
class MiniProbeLink : public PlayerLink {
public:
    void Play() override {}
    void Pause() override {}
    void Previous() override {}
    void Next() override {}
    void Seek(std::uint32_t) override {}
    void VolumeUp() override {}
    void VolumeDown() override {}
    void ToggleFavourite() override {}
    void ToggleBan() override {}
    std::int64_t PositionMs() override { return 65000; }
    std::int32_t DurationMs() override { return 225000; }
    bool IsPlayingOrStarting() override { return true; }
    bool IsStoppedOrStopping() override { return false; }
    bool IsBusyTooLong() override { return false; }
    int BufferingPercent() override { return 0; }
    bool IsOnlineSource() override { return true; }
    bool IsRadioSource() override { return false; }
    bool IsFavourite() override { return true; }
    bool IsBanned() override { return false; }
};

// The mini player bar, hovered so that its mode and exit buttons and the volume column show.
bool BuildMiniPlayerScene(ProbeScene& scene) {
    static MiniProbeLink link;
    auto window = std::make_unique<MiniPlayerWindow>();
    window->SetPlayerLinkForTesting(&link);
    if (!window->Open()) return false;
    scene.window = std::move(window);
    return true;
}

const ProbeSceneRegistration kMiniPlayer("miniplayer", BuildMiniPlayerScene);

}  // namespace
