/*
 * Streams one ZIP member to a caller in pieces, after checking that its stated sizes are
 * believable. Open must succeed first: it sets the byte count that Read draws down, and Finish
 * then tells whether the data ended exactly there. Failures come back as text in the error
 * argument.
 */
#include "engine/input/ZipMemberReader.h"

#include <cstdio>

namespace {

// Deflate cannot expand by more than 1032:1; a little slack covers the stream's own framing.
constexpr std::uint64_t kMaxDeflateRatio = 1032;
constexpr std::uint64_t kDeflateSlack = 1024;

std::string CodeText(const char* what, std::uint32_t code) {
    char text[96];
    std::snprintf(text, sizeof text, "%s (code 0x%X)", what, code);
    return text;
}

}  // namespace

bool ZipMemberReader::Open(std::u16string_view package, std::u16string_view member, std::string& error) {
    archive_ = ZipOpen(package);
    if (!archive_) {
        error = CodeText("the ZIP archive cannot be opened", ZipLastResult());
        return false;
    }
    ZipEntry entry;
    const std::uint32_t rc = ZipFindEntry(archive_.get(), member, index_, entry);
    if (rc != kZipOk) {
        missing_ = rc == kZipNotFound;
        error = rc == kZipNotFound ? "no such member in the ZIP archive" : CodeText("the ZIP directory is damaged", rc);
        return false;
    }
    if (entry.encrypted) {
        error = "the ZIP member needs a password";
        return false;
    }
    const std::uint64_t archiveBytes = static_cast<std::uint64_t>(ZipArchiveSize(archive_.get()));
    const std::uint64_t packed = entry.compressedSize;
    const std::uint64_t unpacked = entry.uncompressedSize;
    bool plausible = packed <= archiveBytes;
    if (entry.method == 0) {
        plausible = plausible && unpacked == packed;
    } else if (entry.method == 8) {
        // The packed size is already bounded by the archive here, as && stops at the first false.
        // 100 packed bytes may state at most 100 * 1032 + 1024 = 104224.
        plausible = plausible && unpacked <= packed * kMaxDeflateRatio + kDeflateSlack;
    } else {
        error = "the ZIP member is compressed with an unsupported method";
        return false;
    }
    if (!plausible) {
        error = "the ZIP member states a size its archive cannot hold";
        return false;
    }
    if (unpacked > static_cast<std::uint64_t>(kMaxMemberBytes)) {
        error = "the ZIP member is too large to hold in memory";
        return false;
    }
    // Set only after every check, so a new reader whose Open fails keeps zero here and Read never
    // touches its archive.
    size_ = left_ = static_cast<std::int64_t>(unpacked);
    return true;
}

std::int64_t ZipMemberReader::Read(std::uint8_t* buffer, std::int64_t length, std::string& error) {
    if (left_ <= 0 || length <= 0) return 0;
    if (length > left_) length = left_;
    // The wrapper takes a 32-bit length; a longer request gets a short read, and the caller asks
    // again.
    if (length > UINT32_MAX) length = UINT32_MAX;
    std::uint32_t produced = 0;
    const std::uint32_t rc =
        ZipUnzipToMemory(archive_.get(), index_, buffer, static_cast<std::uint32_t>(length), produced);
    if (rc != kZipOk && rc != kZipMoreData) {
        error = rc == kZipPasswordRequired ? "the ZIP member needs a password" : CodeText("the ZIP member is damaged", rc);
        return -1;
    }
    left_ -= produced;
    ended_ = rc == kZipOk;
    return produced;
}

bool ZipMemberReader::Finish(std::string& error) {
    // An empty member never reaches the wrapper, because Read returns early, so ended_ stays false
    // and its zero size has to count instead.
    if (left_ == 0 && (ended_ || size_ == 0)) return true;
    error = "the ZIP member does not end at its stated size";
    return false;
}
