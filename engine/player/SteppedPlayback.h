#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {
class VirtualOutputBuffer;
}

// Playback through the virtual output, stepped by its owner instead of the output thread and the
// clock: the probe and the tests hear exactly what a listener would, independent of the machine's
// speed. The real player thread and the graphs' streaming threads run as always; the driver runs
// the output's passes and moves the play cursor one block at a time, but only when nothing is
// about to change what plays (no command waiting, no track opening, no audio on its way from a
// streaming thread), so the output comes out the same on every run.
//
// Owns the services-running flag while it exists (the player thread runs while it is set) and the
// output's device: construct it before the first player command, on one thread, and use one at a
// time.
class SteppedPlayback {
public:
    SteppedPlayback();
    // Stops playback, lets the player thread end and restores the real output.
    ~SteppedPlayback();
    SteppedPlayback(const SteppedPlayback&) = delete;
    SteppedPlayback& operator=(const SteppedPlayback&) = delete;

    // Steps until `done` holds. False when it did not within the hang guard (a hang, not a speed:
    // the guard is generous).
    bool RunUntil(const std::function<bool()>& done);
    // Steps until the playing list has played to its end.
    bool RunUntilListEnds();
    // Steps until the play cursor has moved on by `blocks` output blocks.
    bool RunBlocks(std::uint32_t blocks);
    // Steps until the player thread and the output have nothing left to do at the current cursor
    // (the queue is full, or nothing can fill it); the cursor does not move.
    bool Settle();

    // The 16-bit stereo samples that passed the play cursor so far; Take also empties them.
    std::vector<std::int16_t> Capture() const;
    std::vector<std::int16_t> TakeCapture();
    // Output blocks played so far.
    std::uint64_t BlocksPlayed() const;
    bool ListEnded() const;
    void ClearListEnded();

    // How far the play cursor moves at each step, in bytes (whole frames), taken in turn; empty
    // (the default) moves one block. A move of more than a block is what a late output thread
    // meets: before the next move the driver runs one further pass for each further block, as
    // that thread passes again at once while played blocks wait to be emptied.
    void SetCursorMoves(std::vector<std::uint32_t> bytes);

    // On: while the network prebuffer holds a stream's feed (its download is behind), the cursor
    // moves no faster than a device plays (platform::NowMs from the wait's start), so that the
    // silence of the wait lasts as long as the wait, as a listener hears it. Off (the default):
    // every move is made at once.
    void KeepDeviceTimeWhileBuffering(bool on) { deviceTime_ = on; }

private:
    // One pass of the output, and what the driver may do next: pass again at once, wait for the
    // other threads, or move the cursor (nothing more can change at this one).
    enum class Step { Worked, Wait, CanAdvance };
    Step StepOnce();
    // Steps until `done`; at a CanAdvance, moves the cursor (or, without `advance`, returns).
    bool Drive(const std::function<bool()>& done, bool advance);

    platform::VirtualOutputBuffer* buffer_ = nullptr;
    std::vector<std::uint32_t> moves_;
    std::size_t nextMove_ = 0;
    // Whether the cursor may move now: always, except with deviceTime_ while the prebuffer holds
    // the feed, when the moves keep to the device's time from the wait's start.
    bool InDeviceTime();

    std::uint32_t catchUpPasses_ = 0;  // passes still owed to the last move
    bool deviceTime_ = false;
    bool paced_ = false;                // the cursor keeps to the device's time
    std::uint64_t pacedFromMs_ = 0;     // since then
    std::uint64_t pacedFromBytes_ = 0;  // the bytes played by then
};
