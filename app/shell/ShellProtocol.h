#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The host's commands as the shell window answers them. UI thread.

// What the commands drive: the player (EngineShellPlayer), or a fake in tests.
class ShellPlayer {
public:
    virtual ~ShellPlayer() = default;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Previous() = 0;
    virtual void Next() = 0;
    virtual std::int64_t DurationMs() = 0;
    virtual std::int64_t PositionMs() = 0;
    virtual float Volume() = 0;
    virtual void SetVolume(float volume) = 0;
    virtual bool IsMuted() = 0;
    virtual void SetMute(bool on) = 0;
    virtual bool IsPlayingOrStarting() = 0;
    // Appends the service's track to the audition list and plays it; false when it cannot be.
    virtual bool PlayTrackId(std::u16string_view id) = 0;
};

ShellPlayer& EngineShellPlayer();
// What the shell window drives: the engine, or what a test put in its place.
ShellPlayer& CurrentShellPlayer();
// Tests: null gives the engine back.
void SetShellPlayerForTesting(ShellPlayer* player);

// The result of WM_SHELLAPP with that wParam and lParam; 0 for a wParam that is no command.
std::int64_t AnswerShellCommand(ShellPlayer& player, std::uint64_t wParam, std::int64_t lParam);

// A COPYDATA_PLAY_TRACK_ID block: UTF-8 JSON of `size` bytes, an object whose "id" is a string.
// 1 when the track was handed to the player; kShellAppError when the text does not parse, is no
// object, has no string "id", or the id is not of the service's form.
std::int64_t AnswerPlayTrackRequest(ShellPlayer& player, const void* data, std::size_t size);
