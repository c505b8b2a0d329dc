#include <memory>

#include "app/equalizer/EqualizerLink.h"
#include "app/equalizer/EqualizerWindow.h"
#include "engine/eq/EqSettings.h"
#include "tools/probe/ProbeScenes.h"

namespace {

// A track playing loud enough to light the meter near its top, and no player thread behind it.
class ProbeEqualizerLink : public EqualizerLink {
public:
    void ApplyEq() override {}
    float VisualPeak() override { return 0.8f; }
    bool IsPlayingOrStarting() override { return true; }
};
ProbeEqualizerLink gProbeEqualizer;

// The equaliser switched on with a shaped preset, one band raised by hand, the meter running.
bool BuildEqualizerScene(ProbeScene& scene) {
    SetEqEnabled(true);
    TakeEqPreset(4);
    SetEqCurrentGain(5, 6.0f);
    SaveEqAsCustom();
    auto window = std::make_unique<EqualizerWindow>();
    window->SetLinkForTesting(&gProbeEqualizer);
    window->SetBounds(80, 100, EqualizerWindow::kDefaultRect.w, EqualizerWindow::kDefaultRect.h);
    if (!window->Open()) return false;
    EqualizerWindow* w = window.get();
    scene.hoverSet = true;
    scene.hoverX = w->GetX() + w->Slider(5).GetX() + 8;
    scene.hoverY = w->GetY() + 40;
    scene.window = std::move(window);
    return true;
}

const ProbeSceneRegistration kEqualizer("equalizer", BuildEqualizerScene);

}  // namespace
