#include "engine/input/LocalStream.h"

#include <mutex>

#include "core/io/MemoryFileRegistry.h"
#include "core/text/TextConvert.h"
#include "core/util/Log.h"

namespace {

std::mutex gStepMutex;
LocalStream::ExtractionStep gExtractionStep;  // tests only

void RunExtractionStep(const std::function<bool()>& stopping) {
    LocalStream::ExtractionStep step;
    {
        std::lock_guard<std::mutex> hold(gStepMutex);
        step = gExtractionStep;
    }
    if (step) step(stopping);
}

}  // namespace

void LocalStream::SetExtractionStepForTesting(ExtractionStep step) {
    std::lock_guard<std::mutex> hold(gStepMutex);
    gExtractionStep = std::move(step);
}

// Any thread.
void LocalStream::Signal() {
    events_.fetch_add(1, std::memory_order_release);
    events_.notify_all();
}

bool LocalStream::Fail(std::string why) {
    openError_ = std::move(why);
    return false;
}

// Owner's thread.
bool LocalStream::Open(std::u16string_view path, std::u16string_view package) { return Open(path, package, true); }

// Owner's thread.
bool LocalStream::OpenIfPresent(std::u16string_view path, std::u16string_view package) {
    return Open(path, package, false);
}

// Owner's thread.
bool LocalStream::Open(std::u16string_view path, std::u16string_view package, bool logMissing) {
    Close();
    openError_.clear();
    aborted_.store(false, std::memory_order_release);
    ResetTextState();
    if (path.empty()) return Fail("no path");
    if (package.empty() || IsMemoryFile(path)) {
        if (!file_.Open(path)) return Fail("the file cannot be opened");
        available_.store(file_.GetSize(), std::memory_order_release);
        return true;
    }
    if (!OpenMember(path, package)) {
        const std::string why = openError_;
        const bool missing = reader_ && reader_->MemberMissing();
        Close();
        if (missing && !logMissing) return Fail(why);
        LogLine("cannot open %s in %s: %s", WideToUtf8(path).c_str(), WideToUtf8(package).c_str(), why.c_str());
        return Fail(why);
    }
    return true;
}

// Owner's thread; the caller closes on failure.
bool LocalStream::OpenMember(std::u16string_view path, std::u16string_view package) {
    reader_ = MakeArchiveMemberReader(package);
    if (!reader_) return Fail("the archive cannot be opened");
    std::string why;
    if (!reader_->Open(package, path, why)) return Fail(why);
    member_ = true;
    memberSize_ = reader_->Size();
    if (memberSize_ == 0) {
        if (!reader_->Finish(why)) return Fail(why);
        emptyMember_ = true;
        reader_.reset();
        return true;
    }
    if (!file_.OpenMemory(memberSize_, block_)) return Fail("not enough memory for the member");
    extracting_.store(true, std::memory_order_release);
    // The first chunk here, so that a member damaged from its start fails the open.
    if (!Extract(1, why)) return Fail(why);
    if (extracted_ == memberSize_) {
        extracting_.store(false, std::memory_order_release);
        reader_.reset();
        return true;
    }
    if (!thread_.Start([this] { ExtractionThread(); }, platform::ThreadPriority::Normal)) {
        return Fail("the extraction thread cannot be started");
    }
    return true;
}

// The opening thread for the first chunk, then the extraction thread only. False, with `why`
// set, when the member was found damaged.
bool LocalStream::Extract(std::int64_t limit, std::string& why) {
    while (extracted_ < memberSize_ && limit-- > 0) {
        if (stopRequested_.load(std::memory_order_acquire) || aborted_.load(std::memory_order_acquire)) return true;
        const std::int64_t left = memberSize_ - extracted_;
        const std::int64_t want = left < kExtractionChunk ? left : kExtractionChunk;
        for (std::int64_t done = 0; done < want;) {
            const std::int64_t got = reader_->Read(block_ + extracted_ + done, want - done, why);
            if (got <= 0) {
                if (got == 0) why = "the member ends before its stated size";
                damaged_.store(true, std::memory_order_release);
                Signal();
                return false;
            }
            done += got;
        }
        // The last chunk is handed out only once the member's check passed, so that a reader
        // never sees data the archive itself calls damaged.
        if (extracted_ + want == memberSize_ && !reader_->Finish(why)) {
            damaged_.store(true, std::memory_order_release);
            Signal();
            return false;
        }
        extracted_ += want;
        available_.store(extracted_, std::memory_order_release);
        Signal();
    }
    return true;
}

// The extraction thread: one chunk per step until the end, a stop, an abort or damage.
void LocalStream::ExtractionThread() {
    while (extracted_ < memberSize_ && !stopRequested_.load(std::memory_order_acquire) &&
           !aborted_.load(std::memory_order_acquire)) {
        RunExtractionStep([this] {
            return stopRequested_.load(std::memory_order_acquire) || aborted_.load(std::memory_order_acquire);
        });
        std::string why;
        if (!Extract(1, why)) {
            LogLine("archive member damaged after %lld bytes: %s", static_cast<long long>(extracted_), why.c_str());
            break;
        }
    }
    reader_.reset();
    extracting_.store(false, std::memory_order_release);
    Signal();
}

// Owner's thread.
void LocalStream::Close() {
    stopRequested_.store(true, std::memory_order_release);
    Signal();
    thread_.Join();
    stopRequested_.store(false, std::memory_order_release);
    reader_.reset();
    file_.Close();
    block_ = nullptr;
    member_ = emptyMember_ = false;
    memberSize_ = extracted_ = baseOffset_ = 0;
    available_.store(0, std::memory_order_release);
    extracting_.store(false, std::memory_order_release);
    damaged_.store(false, std::memory_order_release);
    ResetTextState();
}

// Any thread.
void LocalStream::Abort() {
    aborted_.store(true, std::memory_order_release);
    Signal();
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
    return extracting_.load(std::memory_order_acquire) && available_.load(std::memory_order_acquire) < memberSize_;
}

// Owner's thread.
std::int64_t LocalStream::Read(void* buffer, std::int64_t count) {
    if (IsAborted() || count <= 0 || !buffer || emptyMember_) return 0;
    if (!member_) return file_.Read(buffer, count);
    const std::int64_t at = file_.GetPosition() + baseOffset_;
    if (at < 0 || at >= memberSize_) return 0;
    const std::int64_t need = count < memberSize_ - at ? at + count : memberSize_;
    for (;;) {
        const std::uint32_t seen = events_.load(std::memory_order_acquire);
        if (IsAborted() || damaged_.load(std::memory_order_acquire) || !extracting_.load(std::memory_order_acquire) ||
            available_.load(std::memory_order_acquire) >= need) {
            break;
        }
        waitingFor_.store(need, std::memory_order_release);
        events_.wait(seen, std::memory_order_acquire);
    }
    waitingFor_.store(-1, std::memory_order_release);
    if (IsAborted()) return 0;
    const std::int64_t have = available_.load(std::memory_order_acquire) - at;
    if (have <= 0) return 0;
    return file_.Read(buffer, count < have ? count : have);
}
