/*
 * Downloads a file over HTTP into a memory buffer on one thread while another thread reads from
 * it. Start launches Run and sleeps until JudgeAnswer has sized the buffer from the first answer
 * or the attempt has failed. WriteCallback then stores each chunk at the write cursor and signals
 * changed_, on which Read waits. A reader that cannot be served by the running transfer leaves an
 * offset in restartMark_; Perform sees it and drops the transfer, and Run's loop begins another
 * from there. The mutex is not recursive, so it must be free whenever libcurl may call back or the
 * thread is joined.
 */
#include "engine/input/HttpDownload.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "core/io/InputStream.h"
#include "core/services/ServiceState.h"
#include "core/util/Log.h"
#include "platform/Clock.h"

namespace {

constexpr long kDnsCacheSeconds = 43200;
// Also bounds how late a flag that is set without a wakeup is noticed.
constexpr int kPollMs = 100;

struct EasyCloser {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct MultiCloser {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

}  // namespace

// --- Owner's side ---

bool HttpDownload::Start(const std::string& url, std::string& error) {
    // Joins an earlier download thread, so that the resets below cannot race with it.
    Stop();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Has to be set before the thread starts: Run's loop and both callbacks take a cleared
        // owner_ as the request to stop.
        owner_ = true;
        startJudged_ = startOk_ = finished_ = false;
        startError_.clear();
        restartMark_ = -1;
        restartNotBefore_ = 0;
    }
    aborted_.store(false);
    rangesUsable_.store(true);
    readCursor_.store(0);
    writeCursor_.store(0);
    received_.store(0);
    receivedTotal_.store(0);
    baseOffset_ = 0;
    url_ = url;
    if (!thread_.Start([this] { Run(); }, platform::ThreadPriority::Highest)) {
        error = "the download thread cannot be started";
        Stop();
        return false;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // The program's stop ends the wait for a server that does not answer.
    while (!changed_.wait_for(lock, std::chrono::milliseconds(kPollMs),
                              [this] { return startJudged_ || finished_ || aborted_.load(); })) {
        if (AreMediaReadsAborted()) aborted_.store(true, std::memory_order_release);
    }
    const bool ok = startOk_ && !aborted_.load();
    // An abort outranks whatever reason the download thread gave.
    if (!ok) error = aborted_.load() ? "aborted" : startError_.empty() ? "no answer" : startError_;
    // Stop takes the same mutex and joins a thread that needs it, so the lock has to go first.
    lock.unlock();
    if (!ok) Stop();
    return ok;
}

// The download thread may be sleeping in curl_multi_poll or on changed_, so both are woken. The
// join happens without the lock, because the thread needs it to see owner_, and the buffer is
// freed only once nothing can store into it.
void HttpDownload::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        owner_ = false;
        WakeTransferLocked();
    }
    changed_.notify_all();
    thread_.Join();
    buffer_.Free();
}

void HttpDownload::Abort() {
    aborted_.store(true, std::memory_order_release);
    // A waiter holds the mutex from its test of the flag until it sleeps, so notifying under the
    // lock cannot fall between the two and be lost.
    std::lock_guard<std::mutex> lock(mutex_);
    changed_.notify_all();
}

void HttpDownload::InterruptReads(bool on) {
    readsInterrupted_.store(on, std::memory_order_release);
    std::lock_guard<std::mutex> lock(mutex_);
    changed_.notify_all();
}

void HttpDownload::LimitReadAhead(std::int64_t bytes) {
    aheadLimit_.store(bytes < 0 ? -1 : bytes, std::memory_order_release);
    std::lock_guard<std::mutex> lock(mutex_);
    // A paused transfer compares itself with the new limit at once.
    WakeTransferLocked();
}

// Copies what is present without the lock and takes the mutex only when the byte at the cursor is
// missing. The cursor moves with each copied run, so an interrupted read continues where it ended.
std::int64_t HttpDownload::Read(void* out, std::int64_t count) {
    const std::int64_t size = buffer_.Size();
    std::int64_t cursor = readCursor_.load(std::memory_order_acquire);
    if (size <= 0 || count <= 0 || cursor >= size || IsAborted()) return 0;
    // With size 1000 and the cursor at 900, a request for 200 becomes 100. Subtracting avoids the
    // overflow that cursor + count could cause.
    if (count > size - cursor) count = size - cursor;
    auto* bytes = static_cast<std::uint8_t*>(out);
    std::int64_t done = 0;
    while (done < count) {
        const std::int64_t got = buffer_.CopyPresent(cursor, bytes + done, count - done);
        if (got > 0) {
            cursor += got;
            done += got;
            readCursor_.store(cursor, std::memory_order_release);
            if (IsAborted()) return 0;
            continue;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        // WriteCallback stores under this mutex, so a byte that arrived after the copy above is
        // seen here, and one that comes later sends a notification that is not missed.
        while (!buffer_.Has(cursor)) {
            // The program's stop ends a wait for a server that stalls or drips.
            if (IsAborted() || AreMediaReadsAborted()) return 0;
            if (!owner_ || finished_) return done;  // closing: the caller has what came
            if (readsInterrupted_.load(std::memory_order_acquire)) return done;
            // Behind the running transfer, or too far ahead of it: ask for a transfer from here.
            const std::int64_t written = writeCursor_.load(std::memory_order_acquire);
            // With the transfer at 100000, a read at 120000 waits, while one at 140000 is past
            // 132768 and asks for a restart. Without ranges a restart would begin at 0, so a
            // reader ahead just waits.
            if (cursor < written || (rangesUsable_.load() && cursor > written + kWaitAheadBytes)) {
                // Each wakeup passes here again; the comparison keeps a pending request from being
                // renewed and its pause extended.
                if (restartMark_ != cursor) {
                    restartMark_ = cursor;
                    restartNotBefore_ = platform::NowMs() + kRestartPauseMs;
                    WakeTransferLocked();
                    changed_.notify_all();
                }
            }
            // A transfer held back for the reader goes on now, not at its next look.
            if (aheadLimit_.load(std::memory_order_acquire) >= 0) WakeTransferLocked();
            // The wait is timed because AreMediaReadsAborted has to be polled.
            changed_.wait_for(lock, std::chrono::milliseconds(kPollMs));
        }
    }
    return done;
}

bool HttpDownload::Seek(std::int64_t offset, int origin) {
    const std::int64_t size = buffer_.Size();
    if (IsAborted() || size <= 0) return false;
    std::int64_t from;
    switch (origin) {
        case InputStream::kSeekFromStart:
            // The base offset shifts only seeks from the start: with a base of 4096, offset 100
            // lands on 4196. The other origins work on absolute offsets.
            from = baseOffset_ > 0 ? baseOffset_ : 0;
            break;
        case InputStream::kSeekFromPosition:
            from = readCursor_.load();
            break;
        case InputStream::kSeekFromEnd:
            from = size;
            break;
        default:
            return false;
    }
    std::int64_t target;
    if (__builtin_add_overflow(from, offset, &target)) return false;
    // A target equal to size is allowed; the next read there returns 0.
    if (target < 0 || target > size) return false;
    readCursor_.store(target, std::memory_order_release);
    return true;
}

// --- Shared ---

void HttpDownload::WakeTransferLocked() {
    if (multi_) curl_multi_wakeup(multi_);
}

bool HttpDownload::AheadOfReader(std::int64_t more) const {
    const std::int64_t limit = aheadLimit_.load(std::memory_order_acquire);
    if (limit < 0) return false;
    // With a limit of 65536, the reader at 0 and the write cursor at 60000, 16384 more bytes make
    // 76384 and exceed it. A reader beyond the write cursor makes this negative, which never
    // pauses.
    const std::int64_t ahead = writeCursor_.load(std::memory_order_acquire) + more - readCursor_.load(std::memory_order_acquire);
    return ahead > limit;
}

void HttpDownload::FinishStartLocked(bool ok, const std::string& why) {
    // The first verdict stands, so later calls can serve as fallbacks without checking whether
    // Start was already answered.
    if (startJudged_) return;
    startJudged_ = true;
    startOk_ = ok;
    startError_ = why;
    changed_.notify_all();
}

void HttpDownload::PlanRestartLocked(std::uint64_t now) {
    if (restartMark_ >= 0 || !owner_ || now < restartNotBefore_) return;
    const std::int64_t missing = buffer_.FirstMissing(readCursor_.load(std::memory_order_acquire));
    // Nothing is left to fetch from the read cursor on; a gap before it waits until the reader
    // seeks back.
    if (missing < 0) return;
    restartMark_ = missing;
    restartNotBefore_ = now + kRestartPauseMs;
}

// --- The download thread ---

void HttpDownload::Run() {
    const HttpStreamHooks hooks = GetHttpStreamHooks();
    transfersAborted_ = hooks.transfersAborted;
    hooks.acquireGlobal();
    {
        // Both handles live in this inner block so that they are cleaned up before releaseGlobal,
        // the multi handle first.
        std::unique_ptr<CURL, EasyCloser> easy(curl_easy_init());
        std::unique_ptr<CURLM, MultiCloser> multi(curl_multi_init());
        if (easy && multi) {
            CURL* h = easy.get();
            hooks.applyProxy(h);
            curl_easy_setopt(h, CURLOPT_URL, url_.c_str());
            curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
            // A redirect is not followed: it reaches JudgeAnswer as its own status and is refused
            // there.
            curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
            curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
            // Otherwise a proxy's reply to CONNECT would reach HeaderCallback and be judged as the
            // server's answer.
            curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
            curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &HeaderCallback);
            curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
            curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteCallback);
            curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
            curl_easy_setopt(h, CURLOPT_DNS_CACHE_TIMEOUT, kDnsCacheSeconds);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                multi_ = multi.get();
            }

            // 1. The first transfer, from the start.
            transferStart_ = 0;
            Perform(h, multi.get());
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // Covers a Perform that returned early because the handle could not be added.
                FinishStartLocked(false, "no answer");
            }

            // 2. Restarts until everything arrived or the owner stops. Whenever no transfer runs
            // and a byte behind the read cursor is missing (the transfer failed, was dropped, or
            // a ranged one left a gap before it), the next one is planned from there, at most
            // once a second.
            for (;;) {
                std::unique_lock<std::mutex> lock(mutex_);
                if (!owner_ || !startOk_ || received_.load() >= buffer_.Size() || transfersAborted_()) break;
                // The wanted byte may have arrived between the request and this look.
                if (restartMark_ >= 0 && buffer_.Has(restartMark_)) restartMark_ = -1;
                if (restartMark_ < 0) PlanRestartLocked(platform::NowMs());
                // After an abort no transfer begins, but the loop keeps waiting until the owner
                // stops.
                if (restartMark_ >= 0 && !aborted_.load()) {
                    const std::int64_t from = rangesUsable_.load() ? restartMark_ : 0;
                    restartMark_ = -1;
                    restartNotBefore_ = platform::NowMs() + kRestartPauseMs;
                    lock.unlock();
                    transferStart_ = from;
                    writeCursor_.store(from, std::memory_order_release);
                    char range[32];
                    std::snprintf(range, sizeof range, "%lld-", static_cast<long long>(from));
                    // The easy handle is reused, so null is needed to remove the range of an
                    // earlier transfer. An offset of 5000 gives "5000-", from there to the end.
                    curl_easy_setopt(h, CURLOPT_RANGE, rangesUsable_.load() ? range : nullptr);
                    Perform(h, multi.get());
                    continue;
                }
                changed_.wait_for(lock, std::chrono::milliseconds(kPollMs));
            }
        } else {
            std::lock_guard<std::mutex> lock(mutex_);
            FinishStartLocked(false, "libcurl cannot be set up");
        }
        std::lock_guard<std::mutex> lock(mutex_);
        multi_ = nullptr;
    }
    hooks.releaseGlobal();
    std::lock_guard<std::mutex> lock(mutex_);
    // Releases a reader still waiting for bytes that will not come; it returns what it has.
    finished_ = true;
    changed_.notify_all();
}

// The callbacks run on this thread inside the libcurl calls below, so head_, judged_, accepted_
// and paused_ need no lock.
void HttpDownload::Perform(CURL* easy, CURLM* multi) {
    head_ = HttpAnswerHead{};
    judged_ = accepted_ = paused_ = false;
    // The stall clock starts with the transfer, so connecting and waiting for the head count too.
    lastDataMs_.store(platform::NowMs());
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) return;
    bool dropped = false;
    int running = 1;
    while (running) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            dropped = true;
            break;
        }
        if (!running) break;
        {
            // Reasons to drop the transfer: the owner stops, a restart is wanted, the stream or
            // every transfer was aborted, or nothing came for too long (which plans a restart from
            // the first gap).
            std::lock_guard<std::mutex> lock(mutex_);
            const std::uint64_t now = platform::NowMs();
            const std::uint64_t last = lastDataMs_.load();
            // The first test keeps the unsigned subtraction from wrapping.
            if (now > last && now - last > kStallMs) {
                PlanRestartLocked(now);
                dropped = true;
            } else if (!owner_ || restartMark_ >= 0 || aborted_.load() || transfersAborted_()) {
                dropped = true;
            }
        }
        if (dropped) break;
        if (paused_) {
            // Held back for the reader: the pause is not a stall. libcurl hands the held data
            // to the write callback again once the transfer goes on.
            lastDataMs_.store(platform::NowMs());
            if (!AheadOfReader(0)) {
                // Cleared before the call because libcurl may run the write callback inside it,
                // which can set the flag again.
                paused_ = false;
                curl_easy_pause(easy, CURLPAUSE_CONT);
                continue;
            }
        }
        curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
    int queued = 0;
    // The results are discarded: Run decides from the received bytes whether another transfer is
    // needed.
    while (curl_multi_info_read(multi, &queued)) {
    }
    curl_multi_remove_handle(multi, easy);
    if (!judged_) {
        std::lock_guard<std::mutex> lock(mutex_);
        FinishStartLocked(false, dropped ? "the first answer did not come" : "no answer from the server");
    }
}

bool HttpDownload::JudgeAnswer() {
    judged_ = true;
    accepted_ = false;
    const int status = head_.status;
    const std::int64_t size = buffer_.Size();
    // An empty buffer marks the first answer, since accepting one allocates it.
    if (size == 0) {
        // The first answer: it must be the whole file with its length.
        std::string why;
        if (status != 200) {
            why = "HTTP status " + std::to_string(status);
        } else if (head_.contentLength <= 0) {
            why = "the answer has no length";
        } else if (head_.contentLength > kMaxContentBytes) {
            why = "the file is too large to hold in memory";
        } else if (!buffer_.Allocate(head_.contentLength)) {
            why = "not enough memory for the file";
        } else {
            accepted_ = true;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        FinishStartLocked(accepted_, why);
        if (!accepted_) LogLine("media stream refused: %s", why.c_str());
        return accepted_;
    }
    if (status == 206) {
        // For a transfer from 5000 of a 10000 byte file, "bytes 5000-9999/10000" fits. A missing
        // Content-Range leaves rangeFirst at -1 and never matches.
        accepted_ = head_.rangeFirst == transferStart_ && (head_.rangeTotal < 0 || head_.rangeTotal == size);
        if (!accepted_) rangesUsable_.store(false);  // a range other than the one asked for
    } else if (status == 200 && (head_.contentLength < 0 || head_.contentLength == size)) {
        // The whole file again: store it where it belongs, from the start.
        accepted_ = true;
        // A full answer to a range request shows that the server ignores ranges. Both positions
        // return to 0 before the body arrives, or its bytes would be stored at the wrong offset.
        if (transferStart_ > 0) rangesUsable_.store(false);
        transferStart_ = 0;
        writeCursor_.store(0, std::memory_order_release);
    }
    return accepted_;
}

std::size_t HttpDownload::HeaderCallback(char* data, std::size_t size, std::size_t count, void* client) {
    auto* self = static_cast<HttpDownload*>(client);
    const std::size_t bytes = size * count;
    {
        std::lock_guard<std::mutex> lock(self->mutex_);
        // Any return other than the byte count makes libcurl end the transfer.
        if (!self->owner_) return 0;
    }
    const std::string_view line(data, bytes);
    const bool blank = line == "\r\n" || line == "\n";
    if (!blank) {
        TakeHttpHeaderLine(line, self->head_);
        return bytes;
    }
    if (self->head_.status >= 100 && self->head_.status < 200) return bytes;  // an interim answer
    return self->JudgeAnswer() ? bytes : 0;
}

std::size_t HttpDownload::WriteCallback(char* data, std::size_t size, std::size_t count, void* client) {
    auto* self = static_cast<HttpDownload*>(client);
    const std::size_t bytes = size * count;
    self->lastDataMs_.store(platform::NowMs());
    if (!self->accepted_) return 0;
    // Tested before anything is stored, because a pause consumes nothing and the same bytes are
    // delivered again.
    if (self->AheadOfReader(static_cast<std::int64_t>(bytes))) {
        self->paused_ = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    std::lock_guard<std::mutex> lock(self->mutex_);
    if (!self->owner_) return 0;
    // Relaxed is enough: while the thread runs, it alone moves the write cursor.
    const std::int64_t at = self->writeCursor_.load(std::memory_order_relaxed);
    const std::int64_t fresh = self->buffer_.Store(at, reinterpret_cast<const std::uint8_t*>(data), static_cast<std::int64_t>(bytes));
    // If 400 of 1000 bytes were already present, received_ grows by 600 and receivedTotal_ by
    // 1000.
    self->received_.fetch_add(fresh, std::memory_order_release);
    self->receivedTotal_.fetch_add(static_cast<std::int64_t>(bytes), std::memory_order_release);
    self->writeCursor_.store(at + static_cast<std::int64_t>(bytes), std::memory_order_release);
    self->changed_.notify_all();
    return bytes;
}
