/*
 * Presents a compressed member, which can only be unpacked forwards, as a seekable stream. Read
 * has ExtractTo unpack up to the wanted end, Keep files the bytes into a permanent head and a ring
 * of the latest ones, and CopyHeld serves from either. A position that has dropped out of the ring
 * is reached by ExtractAgainTo, which unpacks from the member's start with a new reader. Seek only
 * moves position_; the work happens in the next Read.
 */
#include "engine/input/WindowedMemberStream.h"

#include <algorithm>
#include <cstring>

#include "core/services/ServiceState.h"
#include "engine/input/LocalStream.h"

bool WindowedMemberStream::Open(std::u16string_view package, std::u16string_view member) {
    // Copied into the closure, because the maker is kept for later restarts and the view may be
    // gone by then.
    const std::u16string archive(package);
    return Open([archive] { return MakeArchiveMemberReader(archive); }, package, member);
}

bool WindowedMemberStream::Open(ReaderMaker makeReader, std::u16string_view package, std::u16string_view member) {
    makeReader_ = std::move(makeReader);
    package_ = std::u16string(package);
    member_ = std::u16string(member);
    reader_ = makeReader_ ? makeReader_() : nullptr;
    if (!reader_) {
        openError_ = "the archive cannot be opened";
        return false;
    }
    if (!reader_->Open(package, member, openError_)) return false;
    size_ = reader_->Size();
    // An empty member has nothing to extract, so its check runs here.
    if (size_ == 0) return reader_->Finish(openError_);
    // A member that fits the head and the window together is held whole.
    headLimit_ = size_ <= kHeadBytes + kWindowBytes ? size_ : kHeadBytes;
    head_.reserve(static_cast<std::size_t>(headLimit_));
    // The first chunk now, so that a member damaged from its start fails the open.
    if (!ExtractTo(std::min<std::int64_t>(size_, LocalStream::kExtractionChunk))) {
        if (openError_.empty()) openError_ = "the member cannot be extracted";
        return false;
    }
    return true;
}

// Files `count` bytes that start at extracted_, which the caller advances only afterwards. The
// head fills first and is never overwritten; the rest goes into the ring.
void WindowedMemberStream::Keep(const std::uint8_t* data, std::int64_t count) {
    std::int64_t at = extracted_;
    // Extracted again: the head holds these already.
    if (const auto held = static_cast<std::int64_t>(head_.size()); at < held) {
        const std::int64_t n = std::min(count, held - at);
        data += n;
        count -= n;
        at += n;
    }
    if (at < headLimit_) {
        const std::int64_t n = std::min(count, headLimit_ - at);
        head_.insert(head_.end(), data, data + n);
        data += n;
        count -= n;
        at += n;
    }
    if (count <= 0) return;
    if (window_.empty()) window_.resize(static_cast<std::size_t>(kWindowBytes));
    // Only the last kWindowBytes of a longer piece can stay.
    if (count > kWindowBytes) {
        data += count - kWindowBytes;
        at += count - kWindowBytes;
        count = kWindowBytes;
    }
    while (count > 0) {
        // The ring is indexed from the head's end, as CopyHeld does too. With a head of 4 and a
        // window of 10, position 17 lands in slot 3. A piece that crosses the ring's end is copied
        // in two parts.
        const std::int64_t slot = (at - headLimit_) % kWindowBytes;
        const std::int64_t n = std::min(count, kWindowBytes - slot);
        std::memcpy(window_.data() + slot, data, static_cast<std::size_t>(n));
        data += n;
        count -= n;
        at += n;
    }
}

// Unpacks whole chunks until extracted_ reaches `end`, so it may stop somewhat beyond it. False
// means an abort or a failure.
bool WindowedMemberStream::ExtractTo(std::int64_t end) {
    end = std::min(end, size_);
    if (chunk_.empty()) chunk_.resize(static_cast<std::size_t>(LocalStream::kExtractionChunk));
    while (extracted_ < end) {
        // A failure is remembered in failed_ and stops all later extraction, while an abort leaves
        // the state intact, so extraction can go on from extracted_.
        if (failed_ || IsAborted() || AreMediaReadsAborted()) return false;
        const std::int64_t want = std::min<std::int64_t>(size_ - extracted_, LocalStream::kExtractionChunk);
        std::int64_t done = 0;
        // The reader may give less than asked, so the chunk is filled in a loop before it is kept.
        while (done < want) {
            const std::int64_t got = reader_->Read(chunk_.data() + done, want - done, openError_);
            if (got <= 0) {
                if (got == 0) openError_ = "the member ends before its stated size";
                failed_ = true;
                return false;
            }
            done += got;
        }
        // The last piece is kept only once the member's check passed: nothing the archive calls
        // damaged is handed out.
        if (extracted_ + want == size_ && !reader_->Finish(openError_)) {
            failed_ = true;
            return false;
        }
        Keep(chunk_.data(), want);
        extracted_ += want;
    }
    // Nothing is left to read, so the reader is released; going back from here needs a new one
    // from makeReader_.
    if (extracted_ == size_) reader_.reset();
    return true;
}

bool WindowedMemberStream::ExtractAgainTo(std::int64_t end) {
    end = std::min(end, size_);
    // Restarts draw on a budget, each costing all bytes from the member's start to `end`. This
    // keeps repeated backward seeks from unpacking a large member over and over.
    if (failed_ || !makeReader_ || end > restartBytesLeft_ || IsAborted() || AreMediaReadsAborted()) return false;
    // Charged before the reader is opened, so a failed attempt costs as much.
    restartBytesLeft_ -= end;
    std::unique_ptr<ArchiveMemberReader> reader = makeReader_();
    std::string why;
    // A different size would mean the archive changed, and held bytes would no longer match their
    // positions. Until this passes, the old reader and extracted_ stay as they were.
    if (!reader || !reader->Open(package_, member_, why) || reader->Size() != size_) return false;
    reader_ = std::move(reader);
    // The head stays filled, and Keep passes over the bytes it already has.
    extracted_ = 0;
    return ExtractTo(end);
}

// Gives one contiguous run, cut at the head's end or the ring's wrap, so it may be shorter than
// `count`; 0 means that `at` is not held.
std::int64_t WindowedMemberStream::CopyHeld(std::int64_t at, std::uint8_t* out, std::int64_t count) const {
    const auto headHeld = static_cast<std::int64_t>(head_.size());
    if (at < headHeld) {
        const std::int64_t n = std::min(count, headHeld - at);
        std::memcpy(out, head_.data() + at, static_cast<std::size_t>(n));
        return n;
    }
    // The oldest position still in the ring; positions below headLimit_ never enter it.
    const std::int64_t low = std::max(headLimit_, extracted_ - kWindowBytes);
    if (window_.empty() || at < low || at >= extracted_) return 0;
    const std::int64_t slot = (at - headLimit_) % kWindowBytes;
    const std::int64_t n = std::min({count, extracted_ - at, kWindowBytes - slot});
    std::memcpy(out, window_.data() + slot, static_cast<std::size_t>(n));
    return n;
}

std::int64_t WindowedMemberStream::Read(void* buffer, std::int64_t count) {
    if (IsAborted() || !buffer || count <= 0 || position_ >= size_) return 0;
    // One piece at most a window long: its start must still be held when its end is extracted.
    const std::int64_t want = std::min({count, size_ - position_, kWindowBytes});
    // The result is not needed: after a failure, bytes that were already held can still be served.
    if (extracted_ < position_ + want) ExtractTo(position_ + want);
    std::int64_t n = CopyHeld(position_, static_cast<std::uint8_t*>(buffer), want);
    // Nothing held although extraction has passed this position: it has left the ring. A position
    // not yet extracted means a failure or an abort, which a restart would not help.
    if (n == 0 && position_ < extracted_ && ExtractAgainTo(position_ + want)) {
        n = CopyHeld(position_, static_cast<std::uint8_t*>(buffer), want);
    }
    position_ += n;
    return n;
}

bool WindowedMemberStream::Seek(std::int64_t offset, int origin) {
    std::int64_t from;
    switch (origin) {
        case kSeekFromStart:
            from = base_;
            break;
        case kSeekFromPosition:
            from = position_;
            break;
        case kSeekFromEnd:
            from = size_;
            break;
        default:
            return false;
    }
    std::int64_t target;
    // The end itself is a valid target, where Read gives 0. On overflow or a target outside the
    // member, position_ stays unchanged.
    if (__builtin_add_overflow(from, offset, &target) || target < 0 || target > size_) return false;
    position_ = target;
    return true;
}
