#include "engine/eq/EqLinks.h"

#include "core/settings/SettingsHooks.h"
#include "engine/eq/EqEngine.h"
#include "engine/eq/EqSettings.h"
#include "engine/output/DsOutput.h"
#include "engine/output/OutputEqualizer.h"
#include "engine/player/PlayerCommands.h"

namespace {

void ApplyEqSettings(const Settings& settings) { LoadEqSettings(settings.eq); }
void CollectEqSettings(Settings& settings) { SaveEqSettings(settings.eq); }

void ApplyEq() {
    ApplyEqGains();
    ApplyEqEnable();
    // The output thread may sleep four chunks in the middle of a track: it renders the queue again now.
    DsWakeOutput();
}

// The hooks must be in place before the first service start reads the settings; this file is
// linked into every program that runs the service start (it calls SwitchEqualizerOff).
struct LinksAtStart {
    LinksAtStart() { InstallEqualizerLinks(); }
} gEqLinksAtStart;

}  // namespace

void InstallEqualizerLinks() {
    SetSettingsHook(SettingsGroup::Equalizer, SettingsHook{ApplyEqSettings, CollectEqSettings});
    SetApplyEqFunction(ApplyEq);
    OutputEqualizer hooks;
    hooks.changeCount = GetEqChangeCount;
    hooks.render = RenderEqualizer;
    SetOutputEqualizer(hooks);
}

void SwitchEqualizerOff() { SetEqEnabled(false); }
