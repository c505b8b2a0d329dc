#pragma once

// What the equaliser window asks of the playback engine and tells it: the apply command after a
// change of the gains or the switch, and what the level meter reads. The engine's own link
// forwards to PlayerCommands.h and the output's visual history; tests put a recording one in its
// place. UI thread; the queries never block.
class EqualizerLink {
public:
    virtual ~EqualizerLink() = default;

    // Asks the player thread to apply the current gains and the switch.
    virtual void ApplyEq();
    // The largest sample magnitude of what is being heard now (1.0 full scale).
    virtual float VisualPeak();
    virtual bool IsPlayingOrStarting();
};

// The link to the engine (process-wide, stateless).
EqualizerLink& EngineEqualizerLink();
