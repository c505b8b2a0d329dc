/*
 * Reads and parses one JSON file on a second thread, then hands the document over only if the path
 * still names the file that was read. Start launches Read, which fills the text and either splits
 * the array member or parses everything whole. Publish lets a waiting Take go on, and for a split
 * file both threads then draw elements from one shared counter. Take joins the thread before it
 * looks at the result, and Drop returns the object to its empty state for the next Start.
 */
#include "core/json/JsonFileReadAhead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "core/io/MemoryFileRegistry.h"
#include "core/json/JsonDocument.h"
#include "core/text/TextConvert.h"

namespace {

// Closes the descriptor on every way out of the scope, early returns included. It must not be
// copied: two copies would close the same number twice.
struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

bool JsonFileReadAhead::ReadIdentity(int fd, Identity& out) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // The time is folded into one nanosecond count, so a rewrite within the same second still
    // differs: 5 s and 20 ns give 5000000020.
    out = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
           static_cast<std::int64_t>(st.st_size),
           static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    return true;
}

bool JsonFileReadAhead::PathIdentity(const std::string& path, Identity& out) {
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; ReadIdentity then turns
    // away whatever is not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    FdCloser closer{fd};
    return ReadIdentity(fd, out);
}

bool JsonFileReadAhead::Start(std::u16string_view path, std::int64_t maxBytes, ArrayWork work) {
    // This joins any earlier thread first, so the fields set below are not shared with a running
    // reader.
    Drop();
    const std::string native = WideToUtf8(path);
    // A NUL inside the path would cut it short at c_str() and open some other file.
    if (native.empty() || native.find('\0') != std::string::npos || maxBytes <= 0) return false;
    path_.assign(path);
    nativePath_ = native;
    maxBytes_ = maxBytes;
    work_ = std::move(work);
    try {
        // All that Read needs is set by now; the thread's start makes those writes visible to it.
        thread_ = std::thread([this] { Read(); });
    } catch (const std::system_error&) {
        path_.clear();
        nativePath_.clear();
        work_ = ArrayWork();
        return false;
    }
    pending_ = true;
    return true;
}

// On the reading thread: the steps of LoadJsonFile for a disk file, keeping the file's identity.
void JsonFileReadAhead::Read() {
    // However the reading ends, a take waiting for it goes on.
    struct PublishAtEnd {
        JsonFileReadAhead& self;
        ~PublishAtEnd() { self.Publish(false); }
    } publishAtEnd{*this};
    const int fd = ::open(nativePath_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return;
    FdCloser closer{fd};
    Identity identity;
    // The identity is taken before the bytes, so a change made during the reading shows as a
    // mismatch in Take.
    if (!ReadIdentity(fd, identity) || identity.size <= 0 || identity.size > maxBytes_) return;
    text_.assign(static_cast<std::size_t>(identity.size), '\0');
    std::size_t done = 0;
    while (done < text_.size()) {
        const ssize_t n = ::read(fd, text_.data() + done, text_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // shorter than its size: changed under the reader
        done += static_cast<std::size_t>(n);
    }
    if (!ParseText()) return;
    identity_ = identity;
    loaded_ = true;
}

bool JsonFileReadAhead::ParseText() {
    const bool work = !work_.member.empty() && work_.element;
    if (work && Split()) {
        // From here the taking thread may run elements too, so text_ and split_ must stay
        // unchanged until the join.
        Publish(true);
        RunElements();
        // True even if an element failed: elementFailed_ carries that, and Take checks it beside
        // loaded_.
        return true;
    }
    if (!ParseJsonText(document_, text_.data(), static_cast<std::int64_t>(text_.size()))) return false;
    // The document holds its own values, so the text is freed before the work starts building from
    // the elements.
    text_ = std::string();
    if (!work || !document_.isObject()) return true;
    if (!document_.isMember(work_.member)) return true;
    Json::Value& array = document_[work_.member];
    if (!array.isArray()) return true;
    if (work_.begin) work_.begin(array.size());
    std::size_t index = 0;
    for (Json::Value& element : array) work_.element(index++, element);
    // Leaves the member as the empty array that a split file's head has, so the caller sees one
    // shape either way.
    array = Json::Value(Json::arrayValue);
    return true;
}

bool JsonFileReadAhead::Split() {
    if (!SplitJsonArrayMember(text_.data(), text_.size(), work_.member, work_.maxSplitElements, split_))
        return false;
    Json::Value head;
    const Json::Value* array = nullptr;
    if (ParseJsonValueAt(head, split_.head.data(), split_.head.data() + split_.head.size()))
        array = head.find(work_.member.data(), work_.member.data() + work_.member.size());
    // The head must show the member as an empty array, the "[]" left by the cut. Otherwise the
    // split is dropped and ParseText parses the whole text; begin has not run yet, so it still
    // runs only once.
    if (array == nullptr || !array->isArray() || !array->empty()) {
        split_ = JsonArraySplit();
        return false;
    }
    document_.swap(head);
    split_.head = std::string();
    // Called before ParseText publishes the split, so begin has returned before either thread
    // hands over an element.
    if (work_.begin) work_.begin(split_.elements.size());
    return true;
}

void JsonFileReadAhead::RunElements() {
    // A few elements a step keeps the shared counter out of the way.
    constexpr std::size_t kStep = 16;
    const std::size_t count = split_.elements.size();
    for (;;) {
        // Each call claims a block no other thread gets: for 40 elements the blocks start at 0, 16
        // and 32, the last ending at 40, and a draw of 48 ends the loop. Relaxed order is enough,
        // since the split became visible through publishLock_ and the results do through the join.
        const std::size_t first = nextElement_.fetch_add(kStep, std::memory_order_relaxed);
        if (first >= count) return;
        const std::size_t last = std::min(count, first + kStep);
        for (std::size_t i = first; i < last; ++i) {
            if (elementFailed_.load(std::memory_order_relaxed)) return;
            const JsonArraySplit::Span span = split_.elements[i];
            Json::Value element;
            if (!ParseJsonValueAt(element, text_.data() + span.begin, text_.data() + span.end)) {
                elementFailed_.store(true, std::memory_order_relaxed);
                return;
            }
            work_.element(i, element);
        }
    }
}

void JsonFileReadAhead::Publish(bool helpable) {
    {
        std::lock_guard<std::mutex> guard(publishLock_);
        // Only the first call counts: after Publish(true), the closing Publish(false) from Read
        // must not take helpable_ back.
        if (publishedFlag_) return;
        publishedFlag_ = true;
        helpable_ = helpable;
    }
    published_.notify_all();
}

bool JsonFileReadAhead::Take(std::u16string_view path, Json::Value& value) {
    if (!IsPendingFor(path)) return false;
    // When WaitForRead has already joined the thread, nothing is left to wait for or help with.
    if (thread_.joinable()) {
        bool help = false;
        {
            std::unique_lock<std::mutex> lock(publishLock_);
            published_.wait(lock, [this] { return publishedFlag_; });
            help = helpable_;
        }
        if (help) RunElements();
    }
    // Running out of blocks here does not mean the other thread has finished its last one. The
    // join covers that, and makes loaded_, document_ and identity_ readable.
    WaitForRead();
    Identity now;
    const bool same = loaded_ && !elementFailed_.load() && !IsMemoryFile(path) && PathIdentity(nativePath_, now) &&
                      now == identity_;
    // The caller's old value lands in document_ and is freed by the Drop below.
    if (same) value.swap(document_);
    Drop();
    return same;
}

void JsonFileReadAhead::Drop() {
    // The join must come first: the reading thread may still use all that is reset below, and
    // after it the published flags need no lock.
    WaitForRead();
    pending_ = false;
    path_.clear();
    nativePath_.clear();
    work_ = ArrayWork();
    document_ = Json::Value();
    identity_ = Identity();
    loaded_ = false;
    text_ = std::string();
    split_ = JsonArraySplit();
    publishedFlag_ = false;
    helpable_ = false;
    nextElement_.store(0);
    elementFailed_.store(false);
}
