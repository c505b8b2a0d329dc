/*
 * Serves reads from one FileSource, which is either a plain file or a view of memory that a shared
 * extraction may still be filling. Open acquires the extraction, points the view at its block and
 * publishes member_ under the mutex; Read then waits until the bytes it wants have been extracted.
 * Abort raises a flag, gives the interest back and wakes the waiting read, but the data stays
 * until the owner's Close.
 */
#include "engine/input/LocalStream.h"

#include "core/io/MemoryFileRegistry.h"
#include "core/services/ServiceState.h"
#include "core/text/TextConvert.h"
#include "core/util/Log.h"

void LocalStream::SetExtractionStepForTesting(ExtractionStep step) {
    MemberExtraction::SetStepForTesting(std::move(step));
}

bool LocalStream::Fail(std::string why) {
    openError_ = std::move(why);
    return false;
}

// Owner's thread.
bool LocalStream::Open(std::u16string_view path, std::u16string_view package) {
    return Open(path, package, true);
}

// Owner's thread.
bool LocalStream::OpenIfPresent(std::u16string_view path, std::u16string_view package) {
    return Open(path, package, false);
}

// Owner's thread.
bool LocalStream::Open(std::u16string_view path, std::u16string_view package, bool logMissing) {
    Close();
    openError_.clear();
    aborted_.store(false, std::memory_order_release);
    // Cleared after Close, whose Detach may have set it; a leftover true would keep the new
    // member's interest from being given back.
    detached_.store(false, std::memory_order_release);
    ResetTextState();
    if (path.empty()) return Fail("no path");
    if (package.empty() || IsMemoryFile(path)) {
        if (!file_.Open(path)) return Fail("the file cannot be opened");
        plainSize_ = file_.GetSize();
        return true;
    }
    std::string why;
    bool missing = false;
    std::shared_ptr<MemberExtraction> member = MemberExtraction::Acquire(package, path, why, missing);
    if (!member) {
        if (!(missing && !logMissing)) {
            LogLine("cannot open %s in %s: %s", WideToUtf8(path).c_str(), WideToUtf8(package).c_str(),
                    why.c_str());
        }
        return Fail(why);
    }
    if (member->Size() == 0) {
        // An empty member has no block to view, so file_ stays closed and this flag answers in its
        // place.
        emptyMember_ = true;
    } else if (!file_.OpenView(member->Data(), member->Size())) {
        // member_ is not set yet, so Close could not give this interest back, and the count would
        // stay too high for the other holders' Detach calls to stop the extraction.
        member->Detach();
        return Fail("the member's memory cannot be read");
    }
    std::lock_guard<std::mutex> hold(memberMutex_);
    member_ = std::move(member);
    // An abort that came while the member opened finds it now.
    if (aborted_.load(std::memory_order_acquire)) Detach();
    return true;
}

// Under memberMutex_: gives the stream's interest in the member back, once.
void LocalStream::Detach() {
    // A Close after an Abort comes here a second time for the same interest; without the exchange
    // it would take away another stream's.
    if (member_ && !detached_.exchange(true, std::memory_order_acq_rel)) member_->Detach();
}

// Owner's thread.
void LocalStream::Close() {
    std::shared_ptr<MemberExtraction> member;
    {
        std::lock_guard<std::mutex> hold(memberMutex_);
        Detach();
        member = std::move(member_);
    }
    // The view points into the member's block, so it closes before the reference that keeps the
    // block alive is dropped.
    file_.Close();
    // The last holder's release waits for the extraction thread, which stops at its next chunk.
    member.reset();
    emptyMember_ = false;
    plainSize_ = baseOffset_ = 0;
    ResetTextState();
}

// Any thread.
void LocalStream::Abort() {
    // The flag goes up before the lock is taken: an Abort that gets in ahead of Open's publishing
    // finds no member_, but Open then sees the flag and detaches.
    aborted_.store(true, std::memory_order_release);
    std::lock_guard<std::mutex> hold(memberMutex_);
    Detach();
    if (member_) member_->Wake();
}

std::int64_t LocalStream::BytesAvailable() const {
    std::lock_guard<std::mutex> hold(memberMutex_);
    return member_ ? member_->Available() : plainSize_;
}

std::int64_t LocalStream::GetSize() { return emptyMember_ ? 0 : file_.GetSize(); }

std::int64_t LocalStream::GetPosition() {
    if (IsAborted() || emptyMember_) return 0;
    return file_.GetPosition();
}

bool LocalStream::Seek(std::int64_t offset, int origin) {
    if (IsAborted()) return false;
    if (emptyMember_) {
        // Nothing but position 0 exists.
        const bool known = origin == kSeekFromStart || origin == kSeekFromPosition || origin == kSeekFromEnd;
        return known && offset == 0;
    }
    return file_.Seek(offset, origin);
}

void LocalStream::SetBaseOffset(std::int64_t offset) {
    baseOffset_ = offset > 0 ? offset : 0;
    file_.SetBaseOffset(offset);
}

bool LocalStream::IsLoading() {
    return member_ && member_->IsExtracting() && member_->Available() < member_->Size();
}

// Owner's thread.
std::int64_t LocalStream::Read(void* buffer, std::int64_t count) {
    if (IsAborted() || count <= 0 || !buffer || emptyMember_) return 0;
    if (!member_) return file_.Read(buffer, count);
    const std::int64_t size = member_->Size();
    // The member's counts start at its first byte, the stream's position at the base offset: base
    // 100 and position 50 give 150.
    const std::int64_t at = file_.GetPosition() + baseOffset_;
    if (at < 0 || at >= size) return 0;
    // Subtracting first keeps a huge count from overflowing. With size 1000 and at 900, a count of
    // 50 needs 950, a count of 300 needs 1000.
    const std::int64_t need = count < size - at ? at + count : size;
    if (member_->Available() < need) {
        waitingFor_.store(need, std::memory_order_release);
        member_->WaitFor(need, [this] { return IsAborted(); });
        waitingFor_.store(-1, std::memory_order_release);
    }
    if (IsAborted()) return 0;
    // The wait also ends on damage or a stop, so the request is cut to what was extracted: at
    // 65000 with 65536 available, a count of 4096 gives 536.
    const std::int64_t have = member_->Available() - at;
    if (have <= 0) return 0;
    return file_.Read(buffer, count < have ? count : have);
}
