#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/io/FileSource.h"
#include "core/io/InputStream.h"
#include "engine/input/MemberExtraction.h"

// A local track: a plain file (or registered memory file), or one member of a ZIP or RAR archive
// that a background thread extracts into memory while the stream is already being read. A read
// of bytes not yet extracted waits for them. Streams open on one member at the same time share
// its extraction (MemberExtraction.h): it is extracted, and held in memory, once.
//
// The stream belongs to one thread (the opener's); Abort, IsAborted and BytesAvailable may be
// called from any thread.
class LocalStream final : public InputStream {
public:
    // Bytes the extraction produces per step.
    static constexpr std::int64_t kExtractionChunk = MemberExtraction::kChunk;

    LocalStream() = default;
    ~LocalStream() override { Close(); }

    // Closes what was open. `path` is a file when it is a registered memory file or `package` is
    // empty; otherwise it names a member of the archive `package` ("PK" at its start: ZIP, else
    // RAR). A member is checked before anything is allocated (a password, a stated size its
    // archive cannot hold, a damaged directory all fail), its first chunk is extracted at once
    // (a member that is damaged from the start fails the open, so does a small one whose check
    // sum is wrong), and the rest follows on a thread at normal priority. False on failure, with
    // OpenError telling why.
    bool Open(std::u16string_view path, std::u16string_view package);

    // Open for a name that may well not be there (a lyric beside an archived track is looked for
    // under several names): the same, but a member the archive does not hold fails without a
    // line in the log. Every other failure is logged as Open logs it.
    bool OpenIfPresent(std::u16string_view path, std::u16string_view package);

    // Lets the member's extraction go (it stops at its next chunk when no other stream holds it),
    // then closes the data. Owner's thread only.
    void Close();

    // Any thread: reads give 0 from now on, a waiting read returns at once, and the extraction
    // stops at its next chunk unless another stream still reads the member.
    void Abort();

    // Bytes of the member extracted so far (the size of a plain file). Any thread.
    std::int64_t BytesAvailable() const;

    // The end position of the bytes a waiting read needs, -1 while no read waits (for tests: a
    // read blocked on the extraction). Any thread.
    std::int64_t WaitingFor() const { return waitingFor_.load(std::memory_order_acquire); }

    // Why the last Open failed; empty after a successful one.
    const std::string& OpenError() const { return openError_; }

    std::int64_t GetSize() override;
    // 0 when aborted.
    std::int64_t GetPosition() override;
    // Waits until the extraction has passed the bytes asked for (or ended or found damage). 0 when
    // aborted; a member found damaged ends in front of the chunk where the damage showed.
    std::int64_t Read(void* buffer, std::int64_t count) override;
    // False when aborted.
    bool Seek(std::int64_t offset, int origin) override;
    void SetBaseOffset(std::int64_t offset) override;
    // True while the extraction runs and has not reached the end.
    bool IsLoading() override;
    bool IsAborted() override { return aborted_.load(std::memory_order_acquire); }

    // Tests: a function the extraction thread calls before each chunk; it may block to hold the
    // extraction back, and must return once `stopping` gives true (a close or an abort is
    // waiting). Empty: none. Set it before Open and clear it after Close.
    using ExtractionStep = std::function<void(const std::function<bool()>& stopping)>;
    static void SetExtractionStepForTesting(ExtractionStep step);

private:
    bool Open(std::u16string_view path, std::u16string_view package, bool logMissing);
    bool Fail(std::string why);
    void Detach();

    FileSource file_;  // the plain file, or a view of the member's memory
    // Set and reset by the owner's thread under memberMutex_; Abort and BytesAvailable read it
    // under the lock from any thread, the owner's other operations without it.
    mutable std::mutex memberMutex_;
    std::shared_ptr<MemberExtraction> member_;
    std::int64_t plainSize_ = 0;
    std::int64_t baseOffset_ = 0;
    bool emptyMember_ = false;  // a member of 0 bytes: nothing to hold
    std::string openError_;

    std::atomic<bool> detached_{false};  // this stream's interest in the member was given back
    std::atomic<bool> aborted_{false};
    std::atomic<std::int64_t> waitingFor_{-1};
};
