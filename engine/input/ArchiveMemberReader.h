#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// One archive member's data, read front to back: what LocalStream's extraction pulls from, the
// same way for every archive kind. Belongs to one thread at a time (the opening thread, then the
// extraction thread).
class ArchiveMemberReader {
public:
    // The largest member held in memory. Larger claims are refused before anything is allocated.
    static constexpr std::int64_t kMaxMemberBytes = std::int64_t{1} << 30;

    virtual ~ArchiveMemberReader() = default;

    // Opens the archive and finds the member by name (A-Z as a-z, "\" as "/"). Refuses a member
    // that needs a password, one whose stated size its archive could not hold or that passes
    // kMaxMemberBytes, and a damaged directory. False with `error` set (a short English text
    // for the log) on failure; on success Size() is the member's size.
    virtual bool Open(std::u16string_view package, std::u16string_view member, std::string& error) = 0;

    // The member's unpacked size as the archive states it.
    virtual std::int64_t Size() const = 0;

    // The next up to `length` bytes of the member's data: the count (the last piece may be
    // short); 0 at the end of the data; -1 for damaged data, with `error` set.
    virtual std::int64_t Read(std::uint8_t* buffer, std::int64_t length, std::string& error) = 0;

    // Called when Size() bytes were read: true when the data ends there and its check sum
    // matches; false with `error` set otherwise.
    virtual bool Finish(std::string& error) = 0;

    // After a failed Open: true when the archive was read and holds no member of that name.
    bool MemberMissing() const { return missing_; }

protected:
    bool missing_ = false;
};

// The reader for a package: a ZIP reader when its first two bytes are "PK", otherwise a RAR one.
// Null when the package cannot be read.
std::unique_ptr<ArchiveMemberReader> MakeArchiveMemberReader(std::u16string_view package);
