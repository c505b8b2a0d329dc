/*
 * Chooses by the path's prefix between a download and a local stream, and passes the InputStream
 * calls on to the one it opened. At most one of the two pointers is set, since Open closes first
 * and then creates just one. The owner's thread changes them under the mutex and so may read them
 * without it; for calls from other threads the lock keeps the stream alive while they use it.
 */
#include "engine/input/MediaInput.h"

#include "core/text/TextConvert.h"

namespace {

// Only `text` is folded, and only A to Z, so `prefix` has to be in lower case: "HTTP" matches
// "http", but a prefix with capitals matches nothing.
bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool MediaInput::IsStreamAddress(std::u16string_view path) {
    return StartsWithNoCase(path, u"http://") || StartsWithNoCase(path, u"https://");
}

// Owner's thread. The new stream is in place before it opens, so that Abort reaches it while it
// waits for a first answer.
bool MediaInput::Open(std::u16string_view path, std::u16string_view package) {
    Close();
    openError_.clear();
    ResetTextState();
    bool ok;
    if (IsStreamAddress(path)) {
        HttpStream* stream;
        {
            std::lock_guard<std::mutex> hold(mutex_);
            http_ = std::make_unique<HttpStream>();
            http_->LimitReadAhead(aheadLimit_);
            // The raw pointer stays valid after the lock ends because only this thread removes the
            // stream. The open below may wait long, and Abort needs the mutex meanwhile.
            stream = http_.get();
        }
        ok = stream->Open(WideToUtf8(path));
        if (!ok) openError_ = stream->OpenError();
    } else {
        LocalStream* stream;
        {
            std::lock_guard<std::mutex> hold(mutex_);
            local_ = std::make_unique<LocalStream>();
            stream = local_.get();
        }
        ok = stream->Open(path, package);
        if (!ok) openError_ = stream->OpenError();
    }
    // A failed stream is dropped at once, so later calls answer as if none was opened; even after
    // an open that Abort ended, IsAborted gives false.
    if (!ok) {
        const std::string why = openError_;
        Close();
        openError_ = why;
    }
    return ok;
}

// Owner's thread.
void MediaInput::Close() {
    std::unique_ptr<HttpStream> http;
    std::unique_ptr<LocalStream> local;
    {
        std::lock_guard<std::mutex> hold(mutex_);
        http = std::move(http_);
        local = std::move(local_);
    }
    // Destroyed outside the lock: closing waits for their threads.
    http.reset();
    local.reset();
    ResetTextState();
}

void MediaInput::Abort() {
    std::lock_guard<std::mutex> hold(mutex_);
    if (http_) http_->Abort();
    if (local_) local_->Abort();
}

void MediaInput::InterruptReads(bool on) {
    std::lock_guard<std::mutex> hold(mutex_);
    if (http_) http_->InterruptReads(on);
}

void MediaInput::LimitReadAhead(std::int64_t bytes) {
    std::lock_guard<std::mutex> hold(mutex_);
    aheadLimit_ = bytes;
    if (http_) http_->LimitReadAhead(bytes);
}

std::int64_t MediaInput::BytesAvailable() {
    std::lock_guard<std::mutex> hold(mutex_);
    if (http_) return http_->ReceivedTotal();
    if (local_) return local_->BytesAvailable();
    return 0;
}

// Owner's thread: the pointers change only there.
InputStream* MediaInput::Current() const {
    if (http_) return http_.get();
    // With neither open this is null, which the callers test.
    return local_.get();
}

std::int64_t MediaInput::GetSize() {
    InputStream* s = Current();
    return s ? s->GetSize() : 0;
}

std::int64_t MediaInput::GetPosition() {
    InputStream* s = Current();
    return s ? s->GetPosition() : 0;
}

std::int64_t MediaInput::Read(void* buffer, std::int64_t count) {
    // Taken without the lock: a read may wait, and Abort must get the mutex to end it.
    InputStream* s = Current();
    return s ? s->Read(buffer, count) : 0;
}

bool MediaInput::Seek(std::int64_t offset, int origin) {
    InputStream* s = Current();
    return s && s->Seek(offset, origin);
}

void MediaInput::SetBaseOffset(std::int64_t offset) {
    if (http_) http_->SetBaseOffset(offset);
    if (local_) local_->SetBaseOffset(offset);
}

bool MediaInput::IsLoading() {
    std::lock_guard<std::mutex> hold(mutex_);
    // Locked, since other threads call this too and Close must not destroy the stream during the
    // call.
    InputStream* s = Current();
    return s && s->IsLoading();
}

bool MediaInput::IsAborted() {
    std::lock_guard<std::mutex> hold(mutex_);
    InputStream* s = Current();
    return s && s->IsAborted();
}
