#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/io/InputStream.h"
#include "engine/input/ArchiveMemberReader.h"

// An archive member read for what lies in it (its tags, a cue sheet, a picture) rather than for
// playing: extracted on the reading thread as far as the reads go, within a fixed amount of
// memory whatever the member's size. Its first kHeadBytes stay; what follows passes through a
// window of the last kWindowBytes extracted, so that the tags at a member's end (ID3v1, APE,
// an MP4's boxes) are reached by extracting up to them. A read of what has left the window (the
// first frames behind a large cover in a leading tag, after the tags at the end were read)
// extracts the member again from its start up to there, while the bytes so extracted again stay
// within kRestartBytes in all; past that it gives 0, as at the end. A member that fits the head
// and the window is held whole. A damaged member, the stream's abort and the program's stop end
// the extraction: later reads give 0.
//
// One thread (the opener's), but IsAborted and Abort from any.
class WindowedMemberStream final : public InputStream {
public:
    static constexpr std::int64_t kHeadBytes = std::int64_t{8} << 20;
    static constexpr std::int64_t kWindowBytes = std::int64_t{8} << 20;
    static constexpr std::int64_t kRestartBytes = std::int64_t{64} << 20;

    WindowedMemberStream() = default;

    // The member of the archive `package` (ZIP or RAR, as LocalStream opens it): checked as
    // LocalStream checks it, with its first chunk extracted. False with OpenError telling why.
    bool Open(std::u16string_view package, std::u16string_view member);
    // A reader of any kind (tests): `makeReader` makes the reader of each extraction (the first
    // one too); null, or a reader that cannot open, fails.
    using ReaderMaker = std::function<std::unique_ptr<ArchiveMemberReader>()>;
    bool Open(ReaderMaker makeReader, std::u16string_view package, std::u16string_view member);
    const std::string& OpenError() const { return openError_; }

    // Any thread.
    void Abort() { aborted_.store(true, std::memory_order_release); }

    // The most bytes the stream holds at once.
    std::int64_t HeldBytes() const { return static_cast<std::int64_t>(head_.size() + window_.size()); }

    std::int64_t GetSize() override { return size_; }
    std::int64_t GetPosition() override { return position_ - base_; }
    std::int64_t Read(void* buffer, std::int64_t count) override;
    bool Seek(std::int64_t offset, int origin) override;
    void SetBaseOffset(std::int64_t offset) override { base_ = offset > 0 ? offset : 0; }
    bool IsAborted() override { return aborted_.load(std::memory_order_acquire); }

private:
    // Extracts until `end` (at most the size) has been passed; false when it cannot (damage, an
    // abort, the program's stop).
    bool ExtractTo(std::int64_t end);
    // Extracts the member again from its start up to `end`, when the budget allows; false
    // otherwise.
    bool ExtractAgainTo(std::int64_t end);
    void Keep(const std::uint8_t* data, std::int64_t count);
    // Copies what is held of [at, at + count); the count copied (0 when `at` is not held).
    std::int64_t CopyHeld(std::int64_t at, std::uint8_t* out, std::int64_t count) const;

    ReaderMaker makeReader_;
    std::u16string package_;
    std::u16string member_;
    std::unique_ptr<ArchiveMemberReader> reader_;
    std::int64_t restartBytesLeft_ = kRestartBytes;
    std::vector<std::uint8_t> head_;    // member bytes 0 .. head_.size()
    std::vector<std::uint8_t> window_;  // a ring over the last bytes extracted behind the head
    std::vector<std::uint8_t> chunk_;   // one extraction step
    std::int64_t headLimit_ = 0;        // the member's bytes below this stay in head_
    std::int64_t size_ = 0;
    std::int64_t extracted_ = 0;
    std::int64_t position_ = 0;  // absolute
    std::int64_t base_ = 0;
    bool failed_ = false;
    std::atomic<bool> aborted_{false};
    std::string openError_;
};
