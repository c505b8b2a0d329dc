#pragma once

#include "engine/input/ArchiveMemberReader.h"
#include "engine/input/ZipArchive.h"

// A ZIP member through the ZIP wrapper (minizip). Same thread rules as ArchiveMemberReader.
class ZipMemberReader final : public ArchiveMemberReader {
public:
    bool Open(std::u16string_view package, std::u16string_view member, std::string& error) override;
    std::int64_t Size() const override { return size_; }
    std::int64_t Read(std::uint8_t* buffer, std::int64_t length, std::string& error) override;
    bool Finish(std::string& error) override;

private:
    ZipArchivePtr archive_;
    std::int32_t index_ = -1;
    std::int64_t size_ = 0;
    std::int64_t left_ = 0;
    bool ended_ = false;      // the wrapper reported the member's end with a good CRC
};
