#include "engine/player/PlayerCommands.h"

#include <algorithm>

#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "core/text/TextConvert.h"
#include "engine/output/DsOutput.h"
#include "engine/output/OutputDevices.h"
#include "engine/output/PlaybackPosition.h"
#include "engine/player/ControllerState.h"
#include "engine/player/Player.h"
#include "library/collections/RadioSlots.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

namespace {

// The hooks must be in place before the first service start reads the settings; this file is
// linked into every program that posts a player command.
struct LinksAtStart {
    LinksAtStart() { InstallPlayerLinks(); }
} gLinksAtStart;

}  // namespace

ControllerState& Controller() {
    // Never destroyed: its destructor would join the player thread, which may still run when the
    // process ends by exit() from under the program.
    static ControllerState& state = *new ControllerState;
    return state;
}

PlayerCommand ReadMailbox(std::uint32_t* posts) {
    ControllerState& c = Controller();
    ByteLockGuard guard(c.mailboxLock);
    if (posts) *posts = c.posts;
    return PlayerCommand{c.code.load(), c.flag.load(), c.argument.load()};
}

void NotifyMainWindow(std::uintptr_t code, std::intptr_t argument) {
    const platform::WindowHandle window = GetMainWindow();
    if (window != platform::kNoWindow) platform::PostMessage(window, WM_APP_NOTIFY, code, argument);
}

namespace {

// Any thread: the first command starts the player thread (and starts it again after it ended).
void StartPlayerThreadOnce() {
    ControllerState& c = Controller();
    std::lock_guard<std::mutex> lock(c.threadMutex);
    if (c.threadRunning.load()) return;
    c.threadRunning.store(true);
    c.thread.Join();
    if (!c.thread.Start(PlayerThreadMain, platform::ThreadPriority::Normal)) c.threadRunning.store(false);
}

}  // namespace

void PostPlayerCommand(const PlayerCommand& command) {
    ControllerState& c = Controller();
    {
        ByteLockGuard guard(c.mailboxLock);
        c.code.store(command.code);
        c.flag.store(command.flag);
        c.argument.store(command.argument);
        ++c.posts;
    }
    WakePlayerThread();
    StartPlayerThreadOnce();
}

void RequestPlay() { PostPlayerCommand({PLAYER_CMD_PLAY, 0, 0}); }
void RequestPause() { PostPlayerCommand({PLAYER_CMD_PAUSE, 0, 0}); }
void RequestNext() { PostPlayerCommand({PLAYER_CMD_NEXT, 1, 0}); }
void RequestPrevious() { PostPlayerCommand({PLAYER_CMD_PREVIOUS, 0, 0}); }
void RequestStop() { PostPlayerCommand({PLAYER_CMD_STOP, 0, 0}); }
void RequestSeek(std::uint32_t ms) { PostPlayerCommand({PLAYER_CMD_SEEK, 0, ms}); }
void RequestApplyEq() {
    // Carried by its flag, not the one-slot mailbox, so that it never takes the place of a command
    // still waiting there (a play just asked for): the next pass applies it before that command.
    Controller().eqApplyPending.store(true);
    WakePlayerThread();
    StartPlayerThreadOnce();
}

void ChooseOutputDevice(std::int32_t type, std::u16string_view id) {
    SetChosenOutputDevice(static_cast<OutputType>(type), id);
    WakePlayerThread();
}

void TogglePlayPause() {
    if (IsPlayingOrStarting()) {
        RequestPause();
    } else {
        RequestPlay();
    }
}

void SetVolume(float volume) {
    ControllerState& c = Controller();
    c.muted.store(false);
    if (!(volume >= 0.0f)) volume = 0.0f;
    volume = std::min(volume, 1.0f);
    c.volume.store(volume);
    SetOutputVolume(volume);
    NotifyMainWindow(NOTIFY_VOLUME_CHANGED, 0);
}

void SetMute(bool on) {
    ControllerState& c = Controller();
    c.muted.store(on);
    if (on) {
        SetOutputVolume(0.0f);
        NotifyMainWindow(NOTIFY_VOLUME_CHANGED, 0);
    } else {
        SetVolume(c.volume.load());
    }
}

void VolumeUp() { SetVolume(GetVolume() + 0.05f); }
void VolumeDown() { SetVolume(GetVolume() - 0.05f); }
float GetVolume() { return Controller().volume.load(); }
bool IsMuted() { return Controller().muted.load(); }

void SetPlayOrder(int order) {
    if (order >= 0 && order <= 3) Controller().order.store(order);
}

int GetPlayOrder() { return Controller().order.load(); }

std::int64_t GetPlayPositionMs() {
    ControllerState& c = Controller();
    if (c.code.load() == PLAYER_CMD_SEEK) return c.argument.load();
    if (c.active.load()) return GetPlaybackTimeMs();
    return 0;
}

std::int32_t GetPlayDurationMs() {
    Player* player = Controller().active.load();
    return player ? player->GetDuration() : 0;
}

bool IsPlayingOrStarting() {
    ControllerState& c = Controller();
    if (c.listStarting.load()) return true;
    switch (c.code.load()) {
        case PLAYER_CMD_PLAY:
        case PLAYER_CMD_PREVIOUS:
        case PLAYER_CMD_NEXT:
        case PLAYER_CMD_PLAY_LOCAL:
        case PLAYER_CMD_PLAY_ONLINE:
        case PLAYER_CMD_PLAY_RADIO:
            return true;
        default:
            break;
    }
    Player* player = c.active.load();
    return player && player->GetState() == PLAYER_PLAYING;
}

bool IsStoppedOrStopping() {
    ControllerState& c = Controller();
    if (c.code.load() == PLAYER_CMD_STOP) return true;
    Player* player = c.active.load();
    return player ? player->IsStopped() : true;
}

int GetPlaySource() { return Controller().source.load(); }
bool IsOnlineSource() { return GetPlaySource() == 2 || GetPlaySource() == 3; }
bool IsRadioSource() { return GetPlaySource() == 3; }
bool IsPlayerThreadRunning() { return Controller().threadRunning.load(); }

bool IsPlayerBusyTooLong() {
    ControllerState& c = Controller();
    const std::uint64_t beat = c.heartbeat.load();
    return c.threadRunning.load() && beat != 0 && beat + 1500 < platform::NowMs();
}

int GetBufferingPercent() {
    Player* player = Controller().active.load();
    return player ? player->GetBufferingPercent() : 0;
}

bool GetRadioTrackIdUtf8(std::string& out) {
    out.clear();
    RadioSlot* radio = IsRadioSource() ? GetCurrentRadio() : nullptr;
    OnlineTrack track;
    if (radio && radio->TrackAt(radio->Index(), track)) out = WideToUtf8(track.track.id);
    return !out.empty();
}

std::uint64_t GetOpenedTrackCount() { return Controller().openedTracks.load(); }
bool WasLastMovePrevious() { return Controller().lastMovePrevious.load(); }
const void* GetStartedList() { return Controller().startedList.load(); }

ListRef GetLastPlayedList() {
    ControllerState& c = Controller();
    ByteLockGuard guard(c.lastListLock);
    return c.lastPlayed;
}

bool IsLastPlayedList(const ListRef& ref) {
    ControllerState& c = Controller();
    ByteLockGuard guard(c.lastListLock);
    return c.lastPlayed.kind != LIST_KIND_NONE && c.lastPlayed.SameItem(ref);
}

bool IsPlayerSettled() {
    ControllerState& c = Controller();
    // In this order: an ended track is stopped inside a working pass, so a flag seen clear here is
    // either not set or already taken by a pass that the next test sees.
    Player* player = c.active.load();
    if (player && player->HasPlayedOut()) return false;
    // A pending equaliser change is taken at the start of a working pass: seen clear here, the
    // pass that took it is seen working next, or has ended.
    if (c.eqApplyPending.load()) return false;
    if (c.working.load()) return false;
    return c.code.load() == PLAYER_CMD_IDLE && !c.opening.load() && !c.listStarting.load();
}

void SetListEndedHandler(bool (*handler)()) { Controller().listEnded.store(handler); }
void SetApplyEqFunction(void (*apply)()) { Controller().applyEq.store(apply); }
void SetShuffleSeedForTesting(std::uint32_t seed) { Controller().shuffleSeed.store(seed); }
