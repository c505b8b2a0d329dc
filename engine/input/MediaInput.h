#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/io/InputStream.h"
#include "engine/input/HttpStream.h"
#include "engine/input/LocalStream.h"

// The input stream that the engine and the tag readers open for a (path, package) pair: an
// HttpStream for "http://" and "https://" addresses, otherwise a LocalStream (a file, or a member
// of the archive `package`). Every operation goes to whichever is open.
//
// Belongs to the thread that opens it; Abort, IsAborted, IsLoading and BytesAvailable may be
// called from any thread.
class MediaInput final : public InputStream {
public:
    MediaInput() = default;
    ~MediaInput() override { Close(); }

    // Closes the previous stream and opens the new one. False, with OpenError telling why, when
    // it cannot be opened.
    bool Open(std::u16string_view path, std::u16string_view package);
    void Close();

    // Any thread: ends waiting reads (a download, an extraction) at once; later reads give 0.
    void Abort();
    // Any thread: while set, a read waiting for a download returns what it has at once, and the
    // download goes on (a stop must not wait for a stalled server). Local files never wait.
    void InterruptReads(bool on);
    // Any thread: a download's read-ahead limit (HttpDownload::LimitReadAhead), for this
    // stream and the ones opened later; local files read only what is asked.
    void LimitReadAhead(std::int64_t bytes);

    // The download's received bytes (duplicates included), or the bytes of an archive member
    // extracted so far, or a file's size; 0 without a stream. Any thread.
    std::int64_t BytesAvailable();

    // The LocalStream when one is open (null otherwise), for what only it can tell. Owner's thread.
    LocalStream* GetLocalStream() const { return local_.get(); }

    const std::string& OpenError() const { return openError_; }

    // True for the addresses that open as an HttpStream ("http://" or "https://", without case).
    static bool IsStreamAddress(std::u16string_view path);

    // Without a stream: 0, 0, 0, false, nothing, false, false.
    std::int64_t GetSize() override;
    std::int64_t GetPosition() override;
    std::int64_t Read(void* buffer, std::int64_t count) override;
    bool Seek(std::int64_t offset, int origin) override;
    void SetBaseOffset(std::int64_t offset) override;
    bool IsLoading() override;
    bool IsAborted() override;

private:
    InputStream* Current() const;

    std::mutex mutex_;  // guards the two pointers against the any-thread calls while they change
    std::unique_ptr<HttpStream> http_;
    std::unique_ptr<LocalStream> local_;
    std::int64_t aheadLimit_ = -1;  // under mutex_
    std::string openError_;
};
