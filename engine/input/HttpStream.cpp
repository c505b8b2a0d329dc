/*
 * Passes the stream calls on to one download object that each open replaces, and answers 0 or
 * false while there is none. Only the owner's thread installs or removes that object, and does so
 * under the mutex, so its own reads and seeks use the pointer without locking, while the calls
 * meant for other threads take the lock.
 */
#include "engine/input/HttpStream.h"

#include "core/util/Log.h"

// Owner's thread. The download is in place before it starts, so that an abort from another
// thread also ends the wait for the first answer.
bool HttpStream::Open(const std::string& url) {
    Close();
    openError_.clear();
    ResetTextState();
    {
        // The lock ends before Start, which waits for the server: held through it, Abort would
        // block on the mutex instead of ending that wait.
        std::lock_guard<std::mutex> hold(abortMutex_);
        download_ = std::make_unique<HttpDownload>();
        download_->LimitReadAhead(aheadLimit_);
    }
    if (!download_->Start(url, openError_)) {
        LogLine("cannot open the stream: %s", openError_.c_str());
        Close();
        return false;
    }
    return true;
}

// Owner's thread.
void HttpStream::Close() {
    std::unique_ptr<HttpDownload> gone;
    {
        std::lock_guard<std::mutex> hold(abortMutex_);
        // Once the pointer is moved out, other threads find null, so none of them can still be
        // using the download when it is destroyed.
        gone = std::move(download_);
    }
    gone.reset();  // stops the thread outside the lock
    ResetTextState();
}

// Any thread.
void HttpStream::Abort() {
    std::lock_guard<std::mutex> hold(abortMutex_);
    if (download_) download_->Abort();
}

// Any thread.
void HttpStream::InterruptReads(bool on) {
    std::lock_guard<std::mutex> hold(abortMutex_);
    if (download_) download_->InterruptReads(on);
}

// Any thread.
void HttpStream::LimitReadAhead(std::int64_t bytes) {
    std::lock_guard<std::mutex> hold(abortMutex_);
    aheadLimit_ = bytes;
    if (download_) download_->LimitReadAhead(bytes);
}

// Any thread.
std::int64_t HttpStream::ReceivedTotal() {
    std::lock_guard<std::mutex> hold(abortMutex_);
    return download_ ? download_->ReceivedTotal() : 0;
}
std::int64_t HttpStream::Received() {
    std::lock_guard<std::mutex> hold(abortMutex_);
    return download_ ? download_->Received() : 0;
}
std::int64_t HttpStream::GetSize() { return download_ ? download_->Size() : 0; }
std::int64_t HttpStream::GetPosition() { return download_ ? download_->Position() : 0; }
// No lock, because a read may wait for bytes and would keep out the Abort that has to wake it.
std::int64_t HttpStream::Read(void* buffer, std::int64_t count) { return download_ ? download_->Read(buffer, count) : 0; }
bool HttpStream::Seek(std::int64_t offset, int origin) { return download_ && download_->Seek(offset, origin); }
void HttpStream::SetBaseOffset(std::int64_t offset) {
    if (download_) download_->SetBaseOffset(offset);
}
// Any thread.
bool HttpStream::IsLoading() {
    std::lock_guard<std::mutex> hold(abortMutex_);
    return download_ && download_->IsRunning();
}
bool HttpStream::IsAborted() {
    std::lock_guard<std::mutex> hold(abortMutex_);
    return download_ && download_->IsAborted();
}
