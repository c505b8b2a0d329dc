#pragma once

#include <cstdint>
#include <memory>

namespace platform {
class OutputBuffer;
}

// The output that plays: a looping buffer of 62 blocks of 40 ms, kept filled about 2.3 s ahead by
// the output thread, which pulls blocks from the mixer, applies the volume ramp and the equaliser,
// converts to 16-bit and writes them into the buffer. Every block remembers its play time, its
// volume, the equaliser version and filter state it was rendered with, so a volume or equaliser
// change renders queued blocks again, and the play position is read off the block under the play
// cursor. Stops, pauses, seeks and track changes fade the queued audio out over at most 500 ms
// while the new audio fades in over 500 ms on top of it.
//
// Threads: DsOpen, DsClose, DsStart, DsStop and DsReset run on the player thread; the output
// thread (or, in stepped mode, whoever calls DsRunPass) owns the blocks. The pass lock keeps the
// two apart for the length of one pass. The queries may be called from any thread.

inline constexpr std::uint32_t kOutputBlockMs = 40;

// 2500 ms of buffer: 62 blocks.
std::uint32_t GetOutputBufferMs();
// 500 ms: at most 12 blocks fade.
std::uint32_t GetFadeDurationMs();

// Player thread. Takes the buffer (which must hold the 62 blocks), clears every block and
// computes the fade-in step. False (and nothing open) for a null or too small buffer.
bool DsOpen(std::unique_ptr<platform::OutputBuffer> buffer);
// DsStop, ends the output thread (waits for it), releases the buffer and the block tables.
void DsClose();
// Creates the output thread when there is none (not in stepped mode) and plays the buffer.
// False when the buffer refused to play.
bool DsStart();
// Stops the buffer; the thread goes on waiting.
void DsStop();
// Play position 0, clear cursor 0, every block cleared.
void DsReset();
bool DsIsOpen();
// While running, the play time of the block under the play cursor (-1 when it holds no audio);
// else 0. Any thread.
double DsGetPlayTime();
// No block holds audio (or nothing is open). Any thread.
bool DsIsDrained();
// Ends the output thread's wait, so it looks at the equaliser's change counter now. Any thread.
void DsWakeOutput();
// A device lost from under the open buffer (OutputBuffer::IsLost) is replaced at the next pass or
// start by a clock-paced null buffer that plays on from its play cursor, and the player thread is
// woken (the mixer's player notifier). True once per replacement. Any thread.
bool DsTakeLostDevice();
// Whether a replacement waits to be taken (it stays). Any thread.
bool DsIsDeviceLossPending();
// Asks the output thread to fade out what is queued (at the start of its next pass); the audio that
// follows fades in over it. With nothing queued nothing fades, and the new audio starts at full gain
// (a track heard from its first sample after silence is heard as it is), unless `fadeIn` asks that
// it fade in all the same: audio that starts in the middle of a sound (a seek, a resumed place, a
// CUE track inside its image) would start with a step. Any thread.
void DsRequestFadeOut(bool fadeIn = false);

// The output gain, 1.0 at start (the volume, or 0 when muted). Any thread; blocks rendered with
// another gain are rendered again, one per pass.
void SetOutputVolume(float gain);
float GetOutputVolume();

// What one pass of the output thread did.
enum class DsPass {
    Stopped,      // the buffer is not running (or nothing is open)
    Faded,        // it ran the fade-out request
    FilledAudio,  // it filled an empty block with audio from the mixer
    FilledEmpty,  // it filled an empty block, but the mixer had no audio for it
    Rendered,     // it rendered a queued block again (volume or equaliser change)
    Idle,         // every block it may fill holds audio rendered with the current settings
};

// One pass of the output thread without its sleeps: read the cursors, run a pending fade-out or
// service one block, clear one block behind the play cursor. The output thread calls it; in
// stepped mode the test or the probe does.
DsPass DsRunPass();

// Stepped mode (tests and the probe): DsStart creates no output thread and DsRunPass is called by
// the driver. Set before DsOpen.
void SetOutputStepped(bool stepped);
bool IsOutputStepped();

// The block under the play cursor and the block count; for drivers and tests. Any thread.
std::uint32_t DsGetPlayBlock();
std::uint32_t DsGetBlockCount();
// The play time stored with a block, -1 when it holds none. Any thread.
double DsGetBlockPlayTime(std::uint32_t block);
