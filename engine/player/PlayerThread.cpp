// The player thread: takes one command from the mailbox per pass, runs it, and steps on to the
// next track when one has ended.

#include <chrono>
#include <cstdio>
#include <mutex>
#include <utility>

#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "engine/mixer/Mixer.h"
#include "engine/output/OutputDevices.h"
#include "engine/player/ControllerState.h"
#include "engine/player/NowPlaying.h"
#include "engine/player/PlayListStart.h"
#include "engine/player/PlayerCommands.h"
#include "engine/player/Player.h"
#include "library/collections/RadioSlots.h"
#include "library/lists/OnlineList.h"
#include "platform/Clock.h"

namespace {

// The longest sleep of an idle player thread. What it waits for wakes it (a command, a track
// played out, the start or end of a network prebuffer, a device change, the services' stop), and
// while it sleeps with nothing to do it shows no heartbeat to go stale, so it looks on its own only
// in case a wake-up was missed.
constexpr int kIdleWaitMs = 2000;

// The generator of the shuffle draws: a linear congruential generator giving 15-bit values.
thread_local std::uint32_t tShuffleState = 1;

// A play-list command: the resume of the last list takes the saved position for its first open;
// any other start forgets it, as the position belongs to the track it was saved for.
void ArmStartOffset(const PlayerCommand& command) {
    ControllerState& c = Controller();
    const std::int32_t saved = c.startOffset.exchange(-1);
    c.armedOffset = command.flag == kPlayFlagResume ? saved : -1;
}

// 1.-5. of a pass: the command by its table entry.
void RunCommand(const PlayerCommand& command) {
    ControllerState& c = Controller();
    Player* player = c.active.load();
    switch (command.code) {
        case PLAYER_CMD_PLAY:
            if (c.source.load() != 0) {
                OpenIfNeededAndPlay();
            } else {
                PlayLastPlayedList();
            }
            break;
        case PLAYER_CMD_PAUSE:
            if (player) player->Pause();
            break;
        case PLAYER_CMD_PREVIOUS:
            PlayPrevious();
            break;
        case PLAYER_CMD_NEXT:
        case PLAYER_CMD_SKIP_FAILED:
            PlayNext(command.flag != 0);
            break;
        case PLAYER_CMD_STOP:
            c.source.store(0);
            StopPlayback();
            break;
        case PLAYER_CMD_SEEK:
            if (player) player->Seek(command.argument);
            break;
        case PLAYER_CMD_PLAY_LOCAL:
            ArmStartOffset(command);
            StopAndClosePlayer();
            c.source.store(1);
            ReopenAndPlay();
            break;
        case PLAYER_CMD_PLAY_ONLINE:
            ArmStartOffset(command);
            StopAndClosePlayer();
            c.source.store(2);
            // A list still being fetched is loaded by the fetch worker when its answer is in.
            while (AreServicesRunning() && IsOnlineListFetchUnderWay()) platform::SleepMs(100);
            ReopenAndPlay();
            break;
        case PLAYER_CMD_PLAY_RADIO:
            ArmStartOffset(command);
            StopAndClosePlayer();
            c.source.store(3);
            if (RadioSlot* radio = GetCurrentRadio()) radio->KeepQueueFilled(true);
            ReopenAndPlay();
            break;
        case PLAYER_CMD_IDLE:
            // A playing radio keeps its next track ready (at most one pick per refill period).
            if (c.source.load() == 3) {
                if (RadioSlot* radio = GetCurrentRadio()) radio->KeepQueueFilled(false);
            }
            break;
        default:
            break;
    }
}

// An equaliser change posted since the last one was applied, whatever the mailbox holds now.
void ApplyPendingEq() {
    ControllerState& c = Controller();
    if (!c.eqApplyPending.exchange(false)) return;
    if (auto apply = c.applyEq.load()) apply();
}

}  // namespace

int DrawShuffleValue() {
    tShuffleState = tShuffleState * 214013u + 2531011u;
    return static_cast<int>((tShuffleState >> 16) & 0x7FFF);
}

void SeedShuffle(std::uint32_t seed) { tShuffleState = seed; }

void StopPlayback() {
    if (Player* player = Controller().active.load()) player->Stop();
    ClearNowPlaying();
    NotifyMainWindow(NOTIFY_NOW_PLAYING_CHANGED, 0);
}

void StopAndClosePlayer() {
    StopPlayback();
    if (Player* player = Controller().active.load()) player->Close();
}

void UnloadPlayer() {
    StopAndClosePlayer();
    Controller().active.store(nullptr);
}

void ClearNowPlayingAndNotify() {
    ClearNowPlaying();
    NotifyMainWindow(NOTIFY_NOW_PLAYING_CHANGED, 0);
}

void ReopenAndPlay() {
    ClearNowPlayingAndNotify();
    if (Player* player = Controller().active.load()) player->Close();
    OpenIfNeededAndPlay();
}

void OpenIfNeededAndPlay() {
    ControllerState& c = Controller();
    // Only the first open after a resume starts inside its track, whether it opens or not: a track
    // stepped to after a failed one plays from its beginning.
    const std::int32_t offset = std::exchange(c.armedOffset, -1);
    Player* player = c.active.load();
    const bool newTrack = !(player && player->IsOpen());
    OpenCurrentItem();
    player = c.active.load();
    if (!player) return;
    // A device lost during an earlier track is tried again at each new one.
    if (newTrack && player->IsOpen()) RetryLostOutputDevice();
    player->Play();
    if (offset > 0 && player->IsOpen()) player->Seek(offset);
}

void CheckTrackEnded() {
    Player* player = Controller().active.load();
    if (!player) return;
    // The output has played the track's last block: the player stops here, on its own thread.
    if (player->HasPlayedOut()) player->Stop();
    if (player->IsOpen() && player->IsStopped()) PlayNext(false);
}

void WakePlayerThread() {
    ControllerState& c = Controller();
    { std::lock_guard<std::mutex> lock(c.wakeMutex); }
    c.wake.notify_all();
}

void PlayerThreadMain() {
    ControllerState& c = Controller();
    SetPlayerNotifier(WakePlayerThread);
    SetServicesStoppedNotifier(WakePlayerThread);
    // 1. Start.
    c.heartbeat.store(platform::NowMs());
    SeedShuffle(c.shuffleSeed.load());
    for (std::uint64_t i = platform::NowMs() & 0x1FF; i > 0 && c.shuffleSeed.load() == 1; --i) DrawShuffleValue();
    OpenMixer();
    EnumerateOutputDevices();
    TakeOutputDeviceChange();
    OpenOutputDevice(ChosenOutputIndex());

    // 2. The passes.
    while (AreServicesRunning()) {
        Player* player = c.active.load();
        const bool busy = c.opening.load() || (player && player->IsBuffering());
        // 2.1 The heartbeat goes stale while a track opens or buffers (counted from the end of an
        // idle sleep, which a prebuffer's start ends).
        if (!busy || c.heartbeat.load() == 0) c.heartbeat.store(platform::NowMs());
        // 2.2
        std::uint32_t posts = 0;
        const PlayerCommand command = ReadMailbox(&posts);
        // A device the user chose in the meantime takes over what plays; a device lost while it
        // played is said in the log.
        if (TakeOutputDeviceChange()) ReopenChosenOutputDevice();
        TakeLostOutputDevice();
        // An equaliser change is applied before the command that may have overwritten it, also
        // while a seek is held (drivers that step the output wait while it runs).
        if (c.eqApplyPending.load()) {
            c.working.store(true);
            ApplyPendingEq();
            c.working.store(false);
        }
        // 2.3 A seek waits while a track opens or buffers.
        if (!(busy && command.code == PLAYER_CMD_SEEK)) {
            // 2.4 (Drivers that step the output wait while a pass works.)
            c.working.store(true);
            RunCommand(command);
            CheckTrackEnded();
            // 2.5 Clear what ran, unless a new command came meanwhile (an equal one too). A failed
            // track's skip stays until a track is open, so the thread steps on every pass.
            ByteLockGuard guard(c.mailboxLock);
            const PlayerCommand now{c.code.load(), c.flag.load(), c.argument.load()};
            Player* active = c.active.load();
            const bool keep = command.code == PLAYER_CMD_SKIP_FAILED && !(active && active->IsOpen());
            if (now == command && c.posts == posts && !keep) {
                c.code.store(PLAYER_CMD_IDLE);
                c.flag.store(0);
                c.argument.store(0);
            }
            c.working.store(false);
        }
        // A list that played to its end, for whoever waits for that.
        if (c.listEndPending) {
            auto ended = c.listEnded.load();
            if (!ended || ended()) c.listEndPending = false;
        }
        // 2.6 A command still waiting (a held seek, a skip past failed tracks, a list end not yet
        // taken) is looked at again after 10 ms; otherwise the thread sleeps until a command, an
        // ended track, a prebuffer's start or end, a device change or the services' stop wakes it.
        // An idle sleep holds no heartbeat (the thread is not busy); a buffering one keeps its
        // stale one, so the windows show the prebuffer.
        if (c.listEndPending || ReadMailbox().code != PLAYER_CMD_IDLE || c.eqApplyPending.load()) {
            platform::SleepMs(10);
        } else {
            std::unique_lock<std::mutex> lock(c.wakeMutex);
            const auto buffering = [&c] {
                Player* active = c.active.load();
                return active && active->IsBuffering();
            };
            const bool wasBuffering = buffering();
            if (!c.opening.load() && !wasBuffering) c.heartbeat.store(0);
            c.wake.wait_for(lock, std::chrono::milliseconds(kIdleWaitMs), [&c, &buffering, wasBuffering] {
                Player* active = c.active.load();
                return c.code.load() != PLAYER_CMD_IDLE || c.eqApplyPending.load() ||
                       (active && active->HasPlayedOut()) || buffering() != wasBuffering ||
                       IsOutputDeviceChangePending() || IsOutputDeviceLossPending() || !AreServicesRunning();
            });
        }
    }

    // 3. Exit: the playing track fades out first (the fade takes 500 ms).
    Player* player = c.active.load();
    if (player && player->GetState() == PLAYER_PLAYING) {
        StopPlayback();
        platform::SleepMs(600);
    }
    UnloadPlayer();
    CloseOutputDevices();
    CloseMixer();
    std::lock_guard<std::mutex> lock(c.threadMutex);
    c.threadRunning.store(false);
}
