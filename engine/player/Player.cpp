#include "engine/player/Player.h"

#include "engine/mixer/Mixer.h"
#include "engine/output/OutputDevices.h"
#include "engine/output/PlaybackPosition.h"

Player gPlayer;

Player::Player() : graph_(this) {}

// At exit the player thread has unloaded the player; a graph still open is closed without touching
// the mixer, which may be gone by then.
Player::~Player() {
    if (graph_.IsOpen()) graph_.Close();
}

bool Player::Open(const PlayRequest& request) {
    ByteLockGuard guard(lock_);
    const bool ok = graph_.Open(request);
    playedOut_.store(false, std::memory_order_release);
    open_.store(graph_.IsOpen(), std::memory_order_release);
    duration_.store(ok ? graph_.GetDuration() : 0, std::memory_order_release);
    return ok;
}

void Player::Close() {
    ByteLockGuard guard(lock_);
    graph_.Close();
    playedOut_.store(false, std::memory_order_release);
    open_.store(false, std::memory_order_release);
    duration_.store(0, std::memory_order_release);
    FlushMixer();
    FadeOutOutput();
    SetState(PLAYER_STOPPED);
}

void Player::Play() {
    const PlayerState state = GetState();
    if (state == PLAYER_PLAYING || !IsOpen()) return;
    if (state == PLAYER_STOPPED) {
        SetPositionOverride(0);
        graph_.DetachFromMixer();
        playedOut_.store(false, std::memory_order_release);
        graph_.Stop();
        graph_.Restart(0);
        FlushMixer();
        // A CUE track inside its image starts in the middle of the image's sound: it fades in
        // like a seek. A file heard from its first sample is heard as it is.
        if (fadeOnStop_) FadeOutOutput(graph_.Request().begin > 0);
        ClearPositionOverride();
    }
    graph_.Run();
    graph_.AttachToMixer();
    StartOutput();
    SetState(PLAYER_PLAYING);
}

void Player::Pause() {
    if (GetState() != PLAYER_PLAYING) return;
    const double t = GetPlaybackTimeSeconds();
    graph_.DetachFromMixer();
    playedOut_.store(false, std::memory_order_release);
    graph_.Stop();
    graph_.Restart(static_cast<std::int64_t>(t * 1000.0));
    FlushMixer();
    SetMixPosition(t);
    SetPositionOverride(t);
    if (fadeOnStop_) FadeOutOutput();
    ClearPositionOverride();
    SetState(PLAYER_PAUSED);
}

void Player::Stop() {
    if (GetState() == PLAYER_STOPPED) return;
    graph_.DetachFromMixer();
    playedOut_.store(false, std::memory_order_release);
    graph_.Stop();
    graph_.Restart(0);
    FlushMixer();
    SetPositionOverride(0);
    if (fadeOnStop_) FadeOutOutput();
    ClearPositionOverride();
    SetState(PLAYER_STOPPED);
}

void Player::Seek(std::int64_t ms) {
    const PlayerState state = GetState();
    if (state == PLAYER_STOPPED || !IsOpen()) return;
    const double t = static_cast<double>(ms) * 0.001;
    SetPositionOverride(t);
    graph_.DetachFromMixer();
    playedOut_.store(false, std::memory_order_release);
    graph_.Stop();
    FlushMixer();
    SetMixPosition(t);
    // The sought place lies in the middle of the sound: it fades in, also when nothing was queued
    // to fade out (a seek right after the start, the resumed place of the last run).
    if (state != PLAYER_PLAYING) StopOutput();
    FadeOutOutput(true);
    graph_.Restart(ms);
    graph_.Run();
    graph_.AttachToMixer();
    StartOutput();
    ClearPositionOverride();
    SetState(PLAYER_PLAYING);
}

bool Player::IsBuffering() const { return IsOpen() && graph_.IsBuffering(); }

