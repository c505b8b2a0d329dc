#include "engine/input/MemberExtraction.h"

#include <sys/stat.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "core/io/NativePath.h"
#include "core/services/ServiceState.h"
#include "core/util/Log.h"

namespace {

std::mutex gStepMutex;
MemberExtraction::Step gStep;  // tests only

void RunStep(const std::function<bool()>& stopping) {
    MemberExtraction::Step step;
    {
        std::lock_guard<std::mutex> hold(gStepMutex);
        step = gStep;
    }
    if (step) step(stopping);
}

// The extractions that streams hold, by package and member name.
std::mutex gHeldMutex;
std::map<std::u16string, std::weak_ptr<MemberExtraction>>& Held() {
    static std::map<std::u16string, std::weak_ptr<MemberExtraction>> held;
    return held;
}

// The archive as it is now (its size and modification time with its path), and the member: a
// package rewritten since is another one.
std::u16string KeyOf(std::u16string_view package, std::u16string_view member) {
    std::u16string key(package);
    std::string native;
    struct stat info {};
    if (ToNativePath(package, native) && ::stat(native.c_str(), &info) == 0) {
        const std::string stamp = std::to_string(info.st_size) + ":" + std::to_string(info.st_mtim.tv_sec) +
                                  "." + std::to_string(info.st_mtim.tv_nsec);
        key += u'\0';
        key.append(stamp.begin(), stamp.end());
    }
    key += u'\0';
    key += member;
    return key;
}

}  // namespace

void MemberExtraction::SetStepForTesting(Step step) {
    std::lock_guard<std::mutex> hold(gStepMutex);
    gStep = std::move(step);
}

int MemberExtraction::HeldForTesting() {
    std::lock_guard<std::mutex> hold(gHeldMutex);
    int count = 0;
    for (const auto& [key, weak] : Held()) count += weak.expired() ? 0 : 1;
    return count;
}

// Any thread.
std::shared_ptr<MemberExtraction> MemberExtraction::Acquire(std::u16string_view package,
                                                            std::u16string_view member, std::string& why,
                                                            bool& missing) {
    missing = false;
    const std::u16string key = KeyOf(package, member);
    std::lock_guard<std::mutex> hold(gHeldMutex);
    auto& held = Held();
    for (auto it = held.begin(); it != held.end();)
        it = it->second.expired() ? held.erase(it) : std::next(it);
    if (auto found = held.find(key); found != held.end()) {
        if (std::shared_ptr<MemberExtraction> shared = found->second.lock()) {
            std::lock_guard<std::mutex> interest(shared->interestMutex_);
            if (!shared->cut_.load(std::memory_order_acquire) && !shared->IsDamaged()) {
                ++shared->interested_;
                return shared;
            }
        }
    }
    // The registry's lock is held while a new one opens, so that two opens of one member share
    // it; the open reads one chunk.
    std::shared_ptr<MemberExtraction> made(new MemberExtraction);
    if (!made->Start(package, member, why, missing)) return nullptr;
    held[key] = made;
    return made;
}

MemberExtraction::~MemberExtraction() {
    stopRequested_.store(true, std::memory_order_release);
    Signal();
    thread_.Join();
}

bool MemberExtraction::Start(std::u16string_view package, std::u16string_view member, std::string& why,
                             bool& missing) {
    reader_ = MakeArchiveMemberReader(package);
    if (!reader_) {
        why = "the archive cannot be opened";
        return false;
    }
    if (!reader_->Open(package, member, why)) {
        missing = reader_->MemberMissing();
        return false;
    }
    size_ = reader_->Size();
    if (size_ == 0) {
        if (!reader_->Finish(why)) return false;
        reader_.reset();
        return true;
    }
    if (!memory_.OpenMemory(size_, block_)) {
        why = "not enough memory for the member";
        return false;
    }
    extracting_.store(true, std::memory_order_release);
    // The first chunk here, so that a member damaged from its start fails the open.
    if (!Extract(1, why)) return false;
    if (extracted_ == size_) {
        extracting_.store(false, std::memory_order_release);
        reader_.reset();
        return true;
    }
    if (!thread_.Start([this] { Run(); }, platform::ThreadPriority::Normal)) {
        why = "the extraction thread cannot be started";
        return false;
    }
    return true;
}

bool MemberExtraction::Stopping() const {
    return stopRequested_.load(std::memory_order_acquire) || cut_.load(std::memory_order_acquire) ||
           AreMediaReadsAborted();
}

// Any thread.
void MemberExtraction::Signal() {
    events_.fetch_add(1, std::memory_order_release);
    events_.notify_all();
}

void MemberExtraction::Wake() { Signal(); }

// Any thread.
void MemberExtraction::Detach() {
    {
        std::lock_guard<std::mutex> interest(interestMutex_);
        if (interested_ > 0 && --interested_ == 0 && available_.load(std::memory_order_acquire) < size_) {
            cut_.store(true, std::memory_order_release);
        }
    }
    Signal();
}

// The opening thread for the first chunk, then the extraction thread only. False, with `why`
// set, when the member was found damaged.
bool MemberExtraction::Extract(std::int64_t limit, std::string& why) {
    while (extracted_ < size_ && limit-- > 0) {
        if (Stopping()) return true;
        const std::int64_t left = size_ - extracted_;
        const std::int64_t want = left < kChunk ? left : kChunk;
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
        if (extracted_ + want == size_ && !reader_->Finish(why)) {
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

// The extraction thread: one chunk per step until the end, a stop, damage, or no stream left
// that wants more.
void MemberExtraction::Run() {
    while (extracted_ < size_ && !Stopping()) {
        RunStep([this] { return Stopping(); });
        std::string why;
        if (!Extract(1, why)) {
            LogLine("archive member damaged after %lld bytes: %s", static_cast<long long>(extracted_),
                    why.c_str());
            break;
        }
    }
    if (extracted_ < size_) {
        // Stopped short (by the program's stop too): the rest never comes, so nobody shares it.
        std::lock_guard<std::mutex> interest(interestMutex_);
        cut_.store(true, std::memory_order_release);
    }
    reader_.reset();
    extracting_.store(false, std::memory_order_release);
    Signal();
}

// The reading thread.
void MemberExtraction::WaitFor(std::int64_t need, const std::function<bool()>& giveUp) {
    for (;;) {
        const std::uint32_t seen = events_.load(std::memory_order_acquire);
        if (giveUp() || IsDamaged() || !IsExtracting() || Available() >= need) return;
        events_.wait(seen, std::memory_order_acquire);
    }
}
