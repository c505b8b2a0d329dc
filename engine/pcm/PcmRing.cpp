/*
 * Holds up to one second of PCM in a circular byte store and tracks which track position its
 * reader has reached. Configure has to succeed before data can pass. Writers append behind the
 * fill, by copy or in place; reads take whole frames from the front, and Consume moves offset,
 * fill and position together. Methods called from outside take the lock themselves, while ReadRaw
 * and Consume ask for the guard as proof that it is held.
 */
#include "engine/pcm/PcmRing.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/mixer/Resampler.h"

PcmRing::PcmRing() = default;
PcmRing::~PcmRing() = default;

bool PcmRing::Configure(const PcmFormat& format) {
    Close();
    ByteLockGuard guard(lock_);
    format_ = format;
    const std::int64_t perSecond = format.BytesPerSecond();
    const std::int64_t frame = format.FrameBytes();
    if (perSecond <= 0 || frame <= 0 || perSecond > kMaxCapacity) return false;
    // One second in whole frames: 48000 Hz stereo float gives 384000 bytes at 8 bytes a frame.
    const std::uint32_t capacity = static_cast<std::uint32_t>(perSecond * 1000 / 1000 / frame * frame);
    if (capacity == 0) return false;
    storage_.reset(new (std::nothrow) std::uint8_t[capacity]);
    if (!storage_) return false;
    capacity_ = capacity;
    return true;
}

void PcmRing::Close() {
    ByteLockGuard guard(lock_);
    storage_.reset();
    consumed_ = -1;
    capacity_ = readOffset_ = fill_ = 0;
    endOfInput_ = false;
    markers_.clear();
    scratch1_.Free();
    resampler_.reset();
}

// Storage, format and read offset stay; with the fill at 0 the next write lands at the read
// offset.
void PcmRing::Reset() {
    ByteLockGuard guard(lock_);
    fill_ = 0;
    endOfInput_ = false;
    consumed_ = 0;
    markers_.clear();
    if (resampler_) resampler_->Reset();
}

std::uint32_t PcmRing::Write(const void* bytes, std::uint32_t n) {
    ByteLockGuard guard(lock_);
    if (!storage_ || !bytes) return 0;
    n = std::min(n, capacity_ - fill_);
    // With capacity 100, read offset 80 and fill 10, a write of 30 puts 10 bytes at 90 and the
    // other 20 at 0.
    const std::uint32_t at = (readOffset_ + fill_) % capacity_;
    const std::uint32_t first = std::min(n, capacity_ - at);
    const auto* in = static_cast<const std::uint8_t*>(bytes);
    std::memcpy(storage_.get() + at, in, first);
    std::memcpy(storage_.get(), in + first, n - first);
    fill_ += n;
    return n;
}

// Null when the n bytes do not fit in one piece before the wrap, even if the ring has room in
// total. The lock is released on return, so no other write, Reset or Close may come before
// CommitWrite; a Read may, since it leaves offset plus fill at the same place.
std::uint8_t* PcmRing::BeginWrite(std::uint32_t n) {
    ByteLockGuard guard(lock_);
    if (!storage_ || n == 0 || n > capacity_ - fill_) return nullptr;
    const std::uint32_t at = (readOffset_ + fill_) % capacity_;
    return n <= capacity_ - at ? storage_.get() + at : nullptr;
}

void PcmRing::CommitWrite(std::uint32_t n) {
    ByteLockGuard guard(lock_);
    if (storage_) fill_ += std::min(n, capacity_ - fill_);
}

std::uint32_t PcmRing::Read(void* out, std::uint32_t n) {
    ByteLockGuard guard(lock_);
    return ReadRaw(guard, out, n);
}

std::uint32_t PcmRing::WholeFramesHeld() const {
    const std::uint32_t frame = static_cast<std::uint32_t>(format_.FrameBytes());
    return frame > 0 ? fill_ / frame * frame : 0;
}

std::uint32_t PcmRing::ReadRaw(const ByteLockGuard& held, void* out, std::uint32_t n) {
    if (!storage_ || !out) return 0;
    const std::uint32_t frame = static_cast<std::uint32_t>(format_.FrameBytes());
    // For 8-byte frames, a request of 100 with 50 bytes held yields 48. Storage exists only after
    // Configure accepted a frame size above 0, so the division is defined.
    n = std::min(n / frame * frame, WholeFramesHeld());
    const std::uint32_t first = std::min(n, capacity_ - readOffset_);
    auto* to = static_cast<std::uint8_t*>(out);
    std::memcpy(to, storage_.get() + readOffset_, first);
    std::memcpy(to + first, storage_.get(), n - first);
    Consume(held, n);
    return n;
}

void PcmRing::Consume(const ByteLockGuard&, std::uint32_t n) {
    if (!storage_) return;
    n = std::min(n, fill_);
    readOffset_ += n;
    // One subtraction is enough, as n never exceeds the capacity.
    if (readOffset_ >= capacity_) readOffset_ -= capacity_;
    fill_ -= n;
    consumed_ += n;
    for (PositionMarker& marker : markers_) {
        if (marker.before == 0) continue;
        if (n < marker.before) {
            marker.before -= n;
        } else {
            // A marker 100 bytes ahead with value 5000 makes the position 5020 after 120 bytes are
            // consumed. Markers lie in queue order, so when several are passed at once the last
            // one decides.
            consumed_ = marker.value + (n - marker.before);
            marker.before = 0;
        }
    }
    std::erase_if(markers_, [](const PositionMarker& m) { return m.before == 0; });
}

std::uint32_t PcmRing::FreeSpace() const {
    ByteLockGuard guard(lock_);
    return storage_ ? capacity_ - fill_ : 0;
}

std::uint32_t PcmRing::GetFill() const {
    ByteLockGuard guard(lock_);
    return storage_ ? fill_ : 0;
}

std::uint32_t PcmRing::GetCapacity() const {
    ByteLockGuard guard(lock_);
    return capacity_;
}

PcmFormat PcmRing::GetFormat() const {
    ByteLockGuard guard(lock_);
    return format_;
}

bool PcmRing::HasStorage() const {
    ByteLockGuard guard(lock_);
    return storage_ != nullptr;
}

void PcmRing::MarkEndOfInput() {
    ByteLockGuard guard(lock_);
    endOfInput_ = true;
}

bool PcmRing::IsEndOfInput() const {
    ByteLockGuard guard(lock_);
    return endOfInput_;
}

void PcmRing::SetResampleQuality(std::int32_t quality) {
    ByteLockGuard guard(lock_);
    resampleQuality_ = std::clamp(quality, 0, 4);
}

std::int64_t PcmRing::GetConsumed() const {
    ByteLockGuard guard(lock_);
    return consumed_;
}

double PcmRing::GetPositionSeconds() const {
    ByteLockGuard guard(lock_);
    const std::int64_t perSecond = format_.BytesPerSecond();
    if (consumed_ < 0 || perSecond <= 0) return 0;
    return static_cast<double>(consumed_) / static_cast<double>(perSecond);
}

void PcmRing::MarkPosition(double seconds) {
    ByteLockGuard guard(lock_);
    const std::int64_t perSecond = format_.BytesPerSecond();
    const std::int64_t frame = format_.FrameBytes();
    // Written as a negation so that NaN is turned away too.
    if (frame <= 0 || !(seconds >= 0)) return;
    // Far beyond any track: a position past 2^53 bytes is no position.
    if (seconds > 1e9) return;
    // Cut to a frame start: 0.0001 s at 176400 bytes a second is 17 bytes, which becomes 16 with
    // 4-byte frames.
    const std::int64_t b = static_cast<std::int64_t>(seconds * static_cast<double>(perSecond)) / frame * frame;
    if (b < 0) return;
    // Queued audio still belongs to the old position, so the new one waits behind it; an empty
    // ring takes it at once.
    if (fill_ > 0) {
        markers_.push_back(PositionMarker{fill_, b});
    } else {
        consumed_ = b;
        markers_.clear();
    }
}

bool PcmRing::HasConversionTail() const {
    ByteLockGuard guard(lock_);
    return endOfInput_ && resampler_ && resampler_->HasTail();
}
