#pragma once

#include <memory>

#include "core/io/FileSource.h"
#include "engine/input/ArchiveMemberReader.h"

struct archive;

// A RAR member (RAR 4 and RAR 5, stored or compressed) through libarchive, which reads the
// package through FileSource. Same thread rules as ArchiveMemberReader.
class RarMemberReader final : public ArchiveMemberReader {
public:
    RarMemberReader();
    ~RarMemberReader() override;

    bool Open(std::u16string_view package, std::u16string_view member, std::string& error) override;
    std::int64_t Size() const override { return size_; }
    std::int64_t Read(std::uint8_t* buffer, std::int64_t length, std::string& error) override;
    bool Finish(std::string& error) override;

private:
    struct ArchiveCloser {
        void operator()(struct archive* a) const;
    };

    static constexpr std::size_t kReadBlock = 65536;

    // libarchive's callbacks; `client` is this reader.
    static long ReadCallback(struct archive*, void* client, const void** buffer);
    static std::int64_t SkipCallback(struct archive*, void* client, std::int64_t request);
    static std::int64_t SeekCallback(struct archive*, void* client, std::int64_t offset, int whence);

    FileSource package_;
    std::unique_ptr<std::uint8_t[]> block_;
    std::unique_ptr<struct archive, ArchiveCloser> archive_;
    std::int64_t size_ = 0;
};
