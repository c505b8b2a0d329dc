#pragma once

#include <atomic>
#include <cstdint>

#include "core/util/ByteLock.h"
#include "engine/graph/GraphPlayer.h"

enum PlayerState : std::int32_t { PLAYER_STOPPED = 0, PLAYER_PLAYING = 1, PLAYER_PAUSED = 2 };

// The one playback object: the play state and the graph of the open track. Play, pause, stop and
// seek become the right sequence of graph, mixer and output steps, with the queued output fading
// out on every interruption.
//
// Threads: the player thread calls everything that changes something; Open and Close hold the
// player lock. The queries (state, open, duration, buffering) read plain atomics from any thread
// and never block.
class Player {
public:
    Player();
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Under the player lock, GraphPlayer::Open. Returns its success.
    bool Open(const PlayRequest& request);
    // Under the player lock, closes the graph; the mixer is flushed, the output fades; stopped.
    void Close();
    // From stopped: back to the start first. Then streams, feeds the mixer and starts the output.
    void Play();
    // From playing: rewinds the decoder to what was heard last; the queued audio fades out.
    void Pause();
    // When not stopped: back to the start; the queued audio fades out.
    void Stop();
    // Not when stopped: moves to ms within the segment and plays (a seek from pause resumes).
    void Seek(std::int64_t ms);

    std::int32_t GetDuration() const { return duration_.load(std::memory_order_acquire); }
    bool IsOpen() const { return open_.load(std::memory_order_acquire); }
    bool IsStopped() const { return GetState() == PLAYER_STOPPED; }
    PlayerState GetState() const { return static_cast<PlayerState>(state_.load(std::memory_order_acquire)); }
    // The open graph's renderer holds the mixer feed for the network prebuffer. Any thread.
    bool IsBuffering() const;
    // The network prebuffer's progress 0..100; local files never buffer. Any thread: neither
    // looks at the renderer, which the player thread releases at every track change.
    int GetBufferingPercent() const { return graph_.GetBufferingPercent(); }
    // The output has played the open track's last block (the player thread then stops it). Any
    // thread.
    bool HasPlayedOut() const { return playedOut_.load(std::memory_order_acquire); }
    // The flag the open graph's renderer sets when the output has played its last block.
    std::atomic<bool>* PlayedOutFlag() { return &playedOut_; }

    GraphPlayer& Graph() { return graph_; }

private:
    void SetState(PlayerState state) { state_.store(state, std::memory_order_release); }

    bool fadeOnStop_ = true;
    std::atomic<std::int32_t> state_{PLAYER_STOPPED};
    std::atomic<bool> open_{false};
    std::atomic<bool> playedOut_{false};
    std::atomic<std::int32_t> duration_{0};
    GraphPlayer graph_;
    ByteLock lock_;
};

// The process-wide player.
extern Player gPlayer;
