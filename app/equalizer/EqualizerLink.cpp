/*
 * Passes the equaliser window's calls on to the engine's free functions through one shared link
 * object.
 */
#include "app/equalizer/EqualizerLink.h"

#include "engine/output/VisualHistory.h"
#include "engine/player/PlayerCommands.h"

void EqualizerLink::ApplyEq() { RequestApplyEq(); }
float EqualizerLink::VisualPeak() { return GetVisualPeak(); }
// The leading :: is needed: without it the method would call itself without end.
bool EqualizerLink::IsPlayingOrStarting() { return ::IsPlayingOrStarting(); }

EqualizerLink& EngineEqualizerLink() {
    static EqualizerLink link;
    return link;
}
