#pragma once

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/input/HttpAnswerHeaders.h"
#include "engine/input/HttpStreamHooks.h"
#include "engine/input/ReceivedBuffer.h"
#include "platform/Thread.h"

// The download behind an HttpStream: one thread fetches the whole file into memory while the
// reader already reads it. When the reader needs bytes the running transfer will not bring soon
// (after a seek ahead, or behind a gap), when a transfer fails, or when no data came for 20 s,
// the thread drops the transfer and asks again from the needed byte ("Range: bytes=N-"); a
// failing server is asked at most once a second. An answer is stored only when it is the audio that was asked for: the first
// one must be 200 with a Content-Length, a restart's 206 with the matching Content-Range (or
// 200, which is the whole file and is stored from offset 0; the server then counts as ignoring
// ranges and is not asked for one again).
//
// Threads: the owner (Start, Stop, Seek, Read, SetBaseOffset, Position: the reading thread),
// the download thread (the transfers), and any thread for Abort, IsAborted, IsRunning, Size and
// the received counts. One mutex guards the restart state and the stop request; the content is
// read without it (ReceivedBuffer).
class HttpDownload {
public:
    static constexpr std::int64_t kMaxContentBytes = std::int64_t{1} << 30;
    static constexpr std::uint64_t kStallMs = 20000;
    static constexpr std::uint64_t kRestartPauseMs = 1000;
    // A read this far ahead of the running transfer waits for it instead of restarting.
    static constexpr std::int64_t kWaitAheadBytes = 32768;

    HttpDownload() = default;
    ~HttpDownload() { Stop(); }
    HttpDownload(const HttpDownload&) = delete;
    HttpDownload& operator=(const HttpDownload&) = delete;

    // Starts the download thread (at the highest priority the platform gives a thread without
    // raising the process) and waits until the first answer's head was judged. True when it is
    // audio with a length above 0; false (the thread stopped, `error` set) for any other answer,
    // a transfer that fails before its head, a length above kMaxContentBytes, or an abort.
    bool Start(const std::string& url, std::string& error);

    // Stops the thread (a running transfer ends at once) and frees the content. A read waiting at
    // that time returns what it has. Owner's thread.
    void Stop();

    // Any thread: waiting reads return 0 at once, and so do all later reads; the running transfer
    // is dropped and nothing more is fetched. The thread ends with Stop.
    void Abort();
    bool IsAborted() const { return aborted_.load(std::memory_order_acquire); }

    // Any thread: while set, a waiting read returns what it has at once and later reads do not
    // wait; the download goes on. A graph that stops sets it so that a stalled read cannot hold
    // the stop, and clears it once its streaming thread has ended.
    void InterruptReads(bool on);

    // Any thread: while `bytes` is 0 or more, the transfer pauses once it is that far ahead of the
    // read cursor, and goes on as the reader follows; -1 (the default) lets it fetch the whole
    // file. A graph holds a stream this way while its decoders decide whether it is audio at
    // all, so that a stream that is refused has not been fetched far beyond what they read.
    void LimitReadAhead(std::int64_t bytes);

    // True while the download thread runs.
    bool IsRunning() const { return thread_.IsRunning(); }

    // The content length; 0 before it is known.
    std::int64_t Size() const { return buffer_.Size(); }
    // Distinct content bytes received, and all bytes written (duplicates of an overlapping
    // restart counted again: the prebuffering's measure of progress).
    std::int64_t Received() const { return received_.load(std::memory_order_acquire); }
    std::int64_t ReceivedTotal() const { return receivedTotal_.load(std::memory_order_acquire); }

    // Reads from the read cursor, waiting byte run by byte run for what has not arrived; 0 when
    // aborted (also after a partial read), at the end, or without content.
    std::int64_t Read(void* buffer, std::int64_t count);
    // False when aborted, without content, for an unknown origin or a target outside 0..size.
    // Never starts a transfer by itself: the next read plans what it needs.
    bool Seek(std::int64_t offset, int origin);
    std::int64_t Position() const { return readCursor_.load(std::memory_order_acquire) - baseOffset_; }
    void SetBaseOffset(std::int64_t offset) { baseOffset_ = offset; }

private:
    void Run();
    // One transfer from transferStart_ to the end; returns when it ended or was dropped.
    void Perform(CURL* easy, CURLM* multi);
    // Decides, at the end of an answer's head, whether its body is stored. Download thread.
    bool JudgeAnswer();
    // Plans a restart from the first byte missing behind the read cursor, unless one is pending
    // or one was planned less than a second ago. With mutex_ held.
    void PlanRestartLocked(std::uint64_t now);
    // Ends Start's wait. With mutex_ held.
    void FinishStartLocked(bool ok, const std::string& why);
    void WakeTransferLocked();
    // True when `more` bytes at the write cursor would pass the read-ahead limit. Download thread.
    bool AheadOfReader(std::int64_t more) const;

    static std::size_t HeaderCallback(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t WriteCallback(char* data, std::size_t size, std::size_t count, void* self);

    platform::Thread thread_;
    std::string url_;
    ReceivedBuffer buffer_;  // allocated once, by the download thread, before Start returns

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    // --- guarded by mutex_ ---
    bool owner_ = false;          // cleared: the stop request
    bool startJudged_ = false;    // the first answer's head was judged (or the first transfer ended)
    bool startOk_ = false;
    bool finished_ = false;       // the download thread has ended
    std::string startError_;
    std::int64_t restartMark_ = -1;
    std::uint64_t restartNotBefore_ = 0;
    CURLM* multi_ = nullptr;      // for waking a transfer that is to be dropped

    // --- shared without the lock ---
    std::atomic<bool> aborted_{false};
    std::atomic<bool> readsInterrupted_{false};
    std::atomic<bool> rangesUsable_{true};
    std::atomic<std::int64_t> readCursor_{0};
    std::atomic<std::int64_t> writeCursor_{0};
    std::atomic<std::int64_t> received_{0};
    std::atomic<std::int64_t> receivedTotal_{0};
    std::atomic<std::uint64_t> lastDataMs_{0};
    std::atomic<std::int64_t> aheadLimit_{-1};

    // --- the download thread's own ---
    bool (*transfersAborted_)() = nullptr;  // the hooks' test, set as the thread starts
    HttpAnswerHead head_;
    std::int64_t transferStart_ = 0;
    bool judged_ = false;    // this transfer's head was judged
    bool accepted_ = false;  // and its body is to be stored
    bool paused_ = false;    // the write callback paused the transfer (LimitReadAhead)

    // --- the reading thread's own ---
    std::int64_t baseOffset_ = 0;
};
