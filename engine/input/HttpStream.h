#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "core/io/InputStream.h"
#include "engine/input/HttpDownload.h"

// An audio file on a web server as an InputStream: the whole file is downloaded into memory
// (HttpDownload) while the decoder already reads it; reads wait for their bytes.
//
// The stream belongs to the thread that opened it; Abort, IsAborted, IsLoading and
// ReceivedTotal may be called from any thread.
class HttpStream final : public InputStream {
public:
    HttpStream() = default;
    ~HttpStream() override { Close(); }

    // Closes the previous download and starts one on the URL (UTF-8). False, with OpenError
    // telling why, when the answer is not audio (any status but 200, no length, too large), no
    // answer comes, or the stream was aborted meanwhile.
    bool Open(const std::string& url);
    void Close();

    // Any thread: a waiting read, and an Open waiting for its first answer, return at once.
    void Abort();
    // Any thread: see HttpDownload::InterruptReads.
    void InterruptReads(bool on);
    // Any thread: see HttpDownload::LimitReadAhead; kept for the downloads of later opens.
    void LimitReadAhead(std::int64_t bytes);
    const std::string& OpenError() const { return openError_; }
    // All bytes received, duplicates included; 0 without a download.
    std::int64_t ReceivedTotal();
    std::int64_t Received();

    std::int64_t GetSize() override;
    // The read cursor minus the base offset.
    std::int64_t GetPosition() override;
    std::int64_t Read(void* buffer, std::int64_t count) override;
    bool Seek(std::int64_t offset, int origin) override;
    void SetBaseOffset(std::int64_t offset) override;
    // True while the download thread runs.
    bool IsLoading() override;
    bool IsAborted() override;

private:
    std::mutex abortMutex_;  // guards download_ against the any-thread calls while it changes
    std::unique_ptr<HttpDownload> download_;
    std::int64_t aheadLimit_ = -1;  // under abortMutex_
    std::string openError_;
};
