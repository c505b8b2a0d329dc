#pragma once

#include <cstdint>

// What the player windows ask of the playback engine and tell it: the commands of their buttons
// and the position, duration and state they show. The engine's own link forwards to
// PlayerCommands.h; tests put a recording one in its place. Every call is made on the UI thread;
// the queries never block.
class PlayerLink {
public:
    virtual ~PlayerLink() = default;

    virtual void Play();
    virtual void Pause();
    virtual void Previous();
    virtual void Next();
    virtual void Seek(std::uint32_t ms);
    virtual void VolumeUp();
    virtual void VolumeDown();
    // The favourite and never-play marks of the playing service track (nothing for a local one).
    virtual void ToggleFavourite();
    virtual void ToggleBan();

    virtual std::int64_t PositionMs();
    virtual std::int32_t DurationMs();
    virtual bool IsPlayingOrStarting();
    virtual bool IsStoppedOrStopping();
    virtual bool IsBusyTooLong();
    virtual int BufferingPercent();
    virtual bool IsOnlineSource();
    virtual bool IsRadioSource();
    // The playing track's marks as last looked up.
    virtual bool IsFavourite();
    virtual bool IsBanned();
};

// The link to the engine (process-wide, stateless).
PlayerLink& EnginePlayerLink();
