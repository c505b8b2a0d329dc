/*
 * Plays a looping buffer by hand: Advance copies the bytes the play cursor passes into a growing
 * capture and wraps the cursor. The mutex keeps cursor and capture in step, while the playing flag
 * and the played total are atomics read without it.
 */
#include "platform/audio/VirtualOutputBuffer.h"

namespace platform {

VirtualOutputBuffer::VirtualOutputBuffer(std::uint32_t bytes, std::uint32_t writeLead)
    : memory_(bytes), writeLead_(bytes > 0 ? writeLead % bytes : 0) {}

void VirtualOutputBuffer::Advance(std::uint32_t n) {
    if (!IsPlaying() || memory_.Size() == 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    const std::size_t at = capture_.size();
    capture_.resize(at + n);
    // The copy wraps as well: in 8 bytes, from 6 on, n = 4 takes bytes 6, 7, 0, 1 and leaves play_
    // at 2.
    memory_.CopyOut(play_, capture_.data() + at, n);
    play_ = static_cast<std::uint32_t>((static_cast<std::uint64_t>(play_) + n) % memory_.Size());
    played_ += n;
}

std::vector<std::uint8_t> VirtualOutputBuffer::Capture() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return capture_;
}

std::vector<std::uint8_t> VirtualOutputBuffer::TakeCapture() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::uint8_t> out;
    // The played total is not reset with the capture.
    out.swap(capture_);
    return out;
}

bool VirtualOutputBuffer::GetCursors(std::uint32_t& play, std::uint32_t& write) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (memory_.Size() == 0) return false;
    play = play_;
    write = (play_ + writeLead_) % memory_.Size();
    return true;
}

bool VirtualOutputBuffer::Play() {
    playing_.store(true, std::memory_order_release);
    return true;
}

void VirtualOutputBuffer::Stop() { playing_.store(false, std::memory_order_release); }

void VirtualOutputBuffer::SetPlayPosition(std::uint32_t offset) {
    std::lock_guard<std::mutex> lock(mutex_);
    play_ = memory_.Size() > 0 ? offset % memory_.Size() : 0;
}

}  // namespace platform
