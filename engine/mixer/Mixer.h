#pragma once

#include <cstdint>

#include "engine/pcm/PcmRing.h"

class AudioRenderer;

// The mixer: moves the one attached renderer's audio into the mixing ring, converting it to
// 48000 Hz stereo float on the way, and hands it out to the output one 40 ms block at a time.
//
// Locks: the mixer lock guards the attached renderer and the mixing scratch; a pump holds it for
// the whole move, so a detach waits for a pump in progress. It is taken before any ring's lock.

// The mixing ring: one second of the mixing format. Configured by OpenMixer, closed by CloseMixer.
extern PcmRing gMixRing;

// Floats in one output block (40 ms of stereo at 48000 Hz).
inline constexpr std::uint32_t kMixBlockFloats = 3840;

// Player thread, at its start and end. OpenMixer closes first; false when the ring could not be
// made.
bool OpenMixer();
void CloseMixer();

// Any thread, under the mixer lock. DetachRenderer does nothing unless the renderer is the
// attached one.
void AttachRenderer(AudioRenderer* renderer);
void DetachRenderer(AudioRenderer* renderer);
void DetachAllRenderers();
// The attached renderer; for tests and drivers that only compare it. Any thread.
AudioRenderer* GetAttachedRenderer();

// Under the mixer lock, empties the mixing ring.
void FlushMixer();
// The mixing ring's position becomes `seconds` once the audio it holds has been read out.
void SetMixPosition(double seconds);

// Streaming or output thread: moves one 200 ms chunk (the renderer's last, shorter part once it is
// at its end) from the renderer's ring into the mixing ring, when the renderer is the attached one,
// is not buffering and the mixing ring has room. Returns the bytes written into the mixing ring.
std::uint32_t PumpRendererToMixer(AudioRenderer* renderer);

// Output thread: reads one block (kMixBlockFloats floats) from the mixing ring into `out`. A block
// is read only whole, except the last of a track (the renderer at its end, or none attached),
// whose missing rest is zeroed; otherwise a short ring is left for the next chunk. Returns the play time in
// seconds of its first sample, or -1 when it holds no audio. When the renderer is at its end, the ring is
// empty and the output has played everything, marks the renderer played out (the player thread then stops the
// player).
double PullMixedAudio(float* out);

// A writer whose ring is full waits here instead of polling: until the mixer has read from its
// ring (or was flushed, or a renderer was told to stop) since `seen`, at most `timeoutMs`.
// GetMixerReadCount gives the count to wait on; SignalMixerSpace wakes every waiter. Any thread.
std::uint64_t GetMixerReadCount();
void WaitForMixerRead(std::uint64_t seen, std::uint32_t timeoutMs);
void SignalMixerSpace();

// Called on the output thread when a renderer has been marked played out, when the network
// prebuffer starts or stops holding the feed, and when the output lost its device (the player
// thread's wake-up). Set once before playback; null: nothing.
void SetPlayerNotifier(void (*notify)());
// Calls the notifier, when one is set. Any thread.
void NotifyPlayer();

// For drivers that step the output themselves: true while the mixing ring holds a block, or the
// attached renderer will still give audio (it is not at its end, or its ring or the resampler
// still hold some, or the mixing ring holds its last part); false while the network prebuffer
// holds the feed. Any thread.
bool IsMixerFeedPending();

// True while the network prebuffer holds the attached renderer's feed: the output plays silence
// until the download has caught up, for as long as that takes. Any thread.
bool IsMixerFeedBuffering();

// True while a renderer is attached that is neither at its end nor buffering: the middle of a
// track, where nothing but the play cursor changes what the output must do. Any thread.
bool IsMixerMidTrack();
