#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "core/util/ByteLock.h"
#include "engine/player/PlayerCommand.h"
#include "library/collections/ListRef.h"
#include "platform/Thread.h"

class Player;

// The controller's process-wide state, shared by the files of the player thread, the play order
// and the list starts. Fields that other threads read are atomics; the mailbox and the last played
// list have their own locks.
struct ControllerState {
    // The mailbox: written under its lock; the fields are atomics so the queries read them
    // without it.
    ByteLock mailboxLock;
    std::atomic<std::int32_t> code{PLAYER_CMD_IDLE};
    std::atomic<std::uint8_t> flag{0};
    std::atomic<std::uint32_t> argument{0};
    // How many commands were posted (under the lock): one posted while an equal one runs (a
    // host's second play request while the first track opens) is a command of its own.
    std::uint32_t posts = 0;

    std::atomic<int> source{0};
    std::atomic<int> order{0};
    std::atomic<float> volume{0.85f};
    std::atomic<bool> muted{false};
    std::atomic<std::int32_t> savedTrack{-1};
    // The saved resume position (ms; -1 none), kept until a play-list command takes it: the resume
    // of the last list arms it, any other start drops it.
    std::atomic<std::int32_t> startOffset{-1};
    // Where the next open starts (ms; -1 from the beginning): armed by a resume command, used or
    // dropped by the first open after it. Player thread only.
    std::int32_t armedOffset = -1;
    std::atomic<bool> listStarting{false};
    std::atomic<bool> opening{false};
    std::atomic<bool> working{false};  // a pass runs a command or the end-of-track check
    std::atomic<bool> lastMovePrevious{false};
    std::atomic<const void*> startedList{nullptr};
    std::atomic<Player*> active{nullptr};
    std::atomic<std::uint64_t> heartbeat{0};
    std::atomic<std::uint32_t> shuffleSeed{1};
    std::atomic<std::uint64_t> openedTracks{0};

    ByteLock lastListLock;
    ListRef lastPlayed;  // under lastListLock

    // The player thread's wait between passes: a posted command or an ended track wakes it.
    std::mutex wakeMutex;
    std::condition_variable wake;

    std::mutex threadMutex;  // the test for the thread and its creation
    std::atomic<bool> threadRunning{false};
    platform::Thread thread;

    std::atomic<bool (*)()> listEnded{nullptr};
    bool listEndPending = false;  // player thread only: the handler has not taken the end yet
    std::atomic<void (*)()> applyEq{nullptr};
    // An equaliser change waits to be applied. It is kept beside the mailbox, whose one slot a
    // command posted right after it (a path to play at start-up, a press of next after a preset)
    // would overwrite: the settings shown would never be heard.
    std::atomic<bool> eqApplyPending{false};
};

ControllerState& Controller();

// The mailbox as one command (under its lock), with the count of the posts so far.
PlayerCommand ReadMailbox(std::uint32_t* posts = nullptr);

// Posts a notification code to the main window, when there is one. Any thread.
void NotifyMainWindow(std::uintptr_t code, std::intptr_t argument);

// The player thread's generator: a 15-bit value (0..32767) per draw. Player thread only.
int DrawShuffleValue();
void SeedShuffle(std::uint32_t seed);

// --- Player-thread operations. ---
void StopPlayback();
void StopAndClosePlayer();
void UnloadPlayer();
void ClearNowPlayingAndNotify();
void ReopenAndPlay();
void OpenIfNeededAndPlay();
void CheckTrackEnded();

// --- The play order (PlayOrder.cpp). Player thread. ---
void OpenCurrentItem();
void PlayNext(bool user);
void PlayPrevious();

// The thread's body (PlayerThread.cpp), and its wake-up (any thread).
void PlayerThreadMain();
void WakePlayerThread();
