#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/player/PlayerCommand.h"

class ListRef;

// The controller of playback: the command mailbox and the player thread it starts, and the small
// state the windows read without going through the thread (play source, order, volume, position,
// heartbeat). The player thread is the only thread that drives gPlayer.

// --- Posting: any thread; each writes the mailbox and returns at once. ---

// Copies the command into the mailbox, then starts the player thread when none runs (at most one
// ever exists).
void PostPlayerCommand(const PlayerCommand& command);
void RequestPlay();
void RequestPause();
void RequestNext();
void RequestPrevious();
void RequestStop();
void RequestSeek(std::uint32_t ms);
void RequestApplyEq();
// RequestPause while playing or starting, else RequestPlay.
void TogglePlayPause();

// The output device the user chose (type as OutputType, id as listed): the player thread opens it
// on its next pass, carrying on with what plays, or at its start. Any thread.
void ChooseOutputDevice(std::int32_t type, std::u16string_view id);

// --- Volume and order: UI thread. ---

// Clears the mute switch, clamps to 0..1, stores it, sets the output gain and posts
// NOTIFY_VOLUME_CHANGED to the main window.
void SetVolume(float volume);
// On: output gain 0 and the notification; off: SetVolume with the stored volume.
void SetMute(bool on);
void VolumeUp();
void VolumeDown();
float GetVolume();
bool IsMuted();
// 0 in order (stop after the last item), 1 shuffle, 2 repeat all, 3 repeat one; others ignored.
void SetPlayOrder(int order);
int GetPlayOrder();

// --- Queries: any thread, never block. ---

// The pending seek's position while one waits in the mailbox; else the output's position with a
// track loaded; else 0.
std::int64_t GetPlayPositionMs();
std::int32_t GetPlayDurationMs();
bool IsPlayingOrStarting();
bool IsStoppedOrStopping();
// 0 none, 1 the playing local list, 2 the playing online list, 3 the current radio.
int GetPlaySource();
bool IsOnlineSource();
bool IsRadioSource();
bool IsPlayerThreadRunning();
// The player thread has not shown a heartbeat for 1500 ms (a track opens or prebuffers).
bool IsPlayerBusyTooLong();
int GetBufferingPercent();
// The playing radio track's id; false (and empty) unless a radio plays.
bool GetRadioTrackIdUtf8(std::string& out);
// How many tracks the player thread has opened so far (each repeat counts). Any thread.
std::uint64_t GetOpenedTrackCount();
// Whether the last step through a list was a previous.
bool WasLastMovePrevious();
// The list object that the last local, album or playlist start made playing (null after a radio
// start); only for comparing.
const void* GetStartedList();
// A copy of the last played list.
ListRef GetLastPlayedList();
bool IsLastPlayedList(const ListRef& ref);

// Sets the player's settings hooks (play order and volume, the last played list) and the library's
// playback link. Runs once before main (from this module's own registration); calling it again
// changes nothing.
void InstallPlayerLinks();

// --- For drivers that step the output themselves (the probe, the tests). ---

// No command waits or runs, no track is opening, and no ended track waits to be stopped: the
// player thread has nothing to do until something changes.
bool IsPlayerSettled();

// Called on the player thread when a list has played to its end (nothing follows), then on every
// pass until it returns true (it may be waiting for something, such as the main window). Null:
// nothing.
void SetListEndedHandler(bool (*handler)());

// The equaliser's apply step that RequestApplyEq has the player thread run (the gains, then the
// switch). Null: nothing.
void SetApplyEqFunction(void (*apply)());

// Tests: seeds the player thread's generator of shuffle draws (taken when the thread starts).
void SetShuffleSeedForTesting(std::uint32_t seed);
