/*
 * Carries the rectangles of the two player windows between the settings and the window objects,
 * through a pair of functions registered as one settings hook.
 */
#include "app/layout/PlayerPlaces.h"

#include <optional>

#include "app/miniplayer/MiniPlayerWindow.h"
#include "app/player/MainPlayerWindow.h"
#include "core/settings/SettingsHooks.h"
#include "gui/toolkit/RectOps.h"

namespace {

// With no stored place the window stays where it is. The monitor correction works on a local copy,
// so the settings keep the stored value until the places are next collected.
void GivePlace(const std::optional<SettingsRect>& place, GuiWindow& window) {
    if (!place) return;
    Rect r{place->x, place->y, place->w, place->h};
    // A place left on a monitor that is gone comes back onto one that is there.
    RectKeepOnMonitor(r);
    window.SetBounds(r.x, r.y, r.w, r.h);
}

SettingsRect PlaceOf(const GuiWindow& window) {
    const Rect r = window.GetRect();
    return SettingsRect{r.x, r.y, r.w, r.h};
}

void ApplyPlayerPlaces(const Settings& settings) {
    GivePlace(settings.playerBounds, GetMainPlayerWindow());
    GivePlace(settings.miniPlayerBounds, GetMiniPlayerWindow());
}

void CollectPlayerPlaces(Settings& settings) {
    settings.playerBounds = PlaceOf(GetMainPlayerWindow());
    settings.miniPlayerBounds = PlaceOf(GetMiniPlayerWindow());
}

}  // namespace

void InstallPlayerPlaceLinks() {
    SetSettingsHook(SettingsGroup::PlayerWindows, SettingsHook{ApplyPlayerPlaces, CollectPlayerPlaces});
}
