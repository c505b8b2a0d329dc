#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/io/FileSource.h"
#include "engine/input/ArchiveMemberReader.h"
#include "platform/Thread.h"

// One archive member extracted into memory by a thread of its own, shared by every LocalStream
// that reads the member while it is held: the player's track and the duration refresh of the
// same entry read one copy, extracted once. The extraction ends at the member's end, at damage,
// when no stream that holds it wants more (each closed or aborted), and at the program's stop.
//
// Acquire and the streams' Attach and Detach from any thread; the data below Available() may be
// read from any thread.
class MemberExtraction {
public:
    // Bytes the extraction produces per step.
    static constexpr std::int64_t kChunk = 65536;

    // The member `member` of the archive `package`, shared with the streams that hold it already
    // (when its extraction is still whole: not stopped short, not damaged), or opened anew: the
    // member is checked before anything is allocated, its first chunk is extracted at once (a
    // member damaged from its start fails), and the rest follows on a thread at normal priority.
    // Null on failure, with `why` set and `missing` telling whether the archive holds no such
    // member. The caller holds one interest in it (Detach gives it back).
    static std::shared_ptr<MemberExtraction> Acquire(std::u16string_view package, std::u16string_view member,
                                                     std::string& why, bool& missing);

    ~MemberExtraction();
    MemberExtraction(const MemberExtraction&) = delete;
    MemberExtraction& operator=(const MemberExtraction&) = delete;

    std::int64_t Size() const { return size_; }
    // The member's memory (null for an empty member); the bytes below Available() are final.
    const std::uint8_t* Data() const { return block_; }
    std::int64_t Available() const { return available_.load(std::memory_order_acquire); }
    bool IsExtracting() const { return extracting_.load(std::memory_order_acquire); }
    bool IsDamaged() const { return damaged_.load(std::memory_order_acquire); }

    // Waits until Available() reaches `need`, the extraction ends, or `giveUp` (tested at every
    // change, and after Wake) says so.
    void WaitFor(std::int64_t need, const std::function<bool()>& giveUp);
    // Wakes every waiting reader, so that each tests its give-up again.
    void Wake();
    // A stream no longer wants the rest (it closed or was aborted): with none left the extraction
    // stops at its next chunk.
    void Detach();

    // Tests: a function the extraction thread calls before each chunk (see LocalStream).
    using Step = std::function<void(const std::function<bool()>& stopping)>;
    static void SetStepForTesting(Step step);
    // Tests: the extractions held at the moment.
    static int HeldForTesting();

private:
    MemberExtraction() = default;
    bool Start(std::u16string_view package, std::u16string_view member, std::string& why, bool& missing);
    bool Extract(std::int64_t limit, std::string& why);
    void Run();
    bool Stopping() const;
    void Signal();

    std::unique_ptr<ArchiveMemberReader> reader_;
    FileSource memory_;  // owns the block
    std::uint8_t* block_ = nullptr;
    std::int64_t size_ = 0;
    std::int64_t extracted_ = 0;  // the extraction's own count
    platform::Thread thread_;

    std::atomic<std::int64_t> available_{0};
    std::atomic<bool> extracting_{false};
    std::atomic<bool> damaged_{false};
    std::atomic<bool> stopRequested_{false};
    std::mutex interestMutex_;      // guards interested_ and the move of cut_ to true
    int interested_ = 1;            // streams that want the rest
    std::atomic<bool> cut_{false};  // stopped for good short of the end: no more sharing
    // Bumped on every change a waiting reader may care for (progress, end, wake).
    std::atomic<std::uint32_t> events_{0};
};
