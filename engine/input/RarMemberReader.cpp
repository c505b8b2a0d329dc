/*
 * Finds one member of a RAR package and streams its unpacked bytes. Open sets up libarchive with
 * callbacks that pull the package through package_, walks the headers until a name matches, and
 * checks the stated size before accepting it. libarchive is then positioned at that member's data,
 * which Read takes in order. Finish comes last, once Size() bytes have been read, and confirms
 * that the data ends there.
 */
#include "engine/input/RarMemberReader.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <cwchar>
#include <vector>

#include "core/text/TextConvert.h"
#include "engine/input/RarEntryName.h"
#include "engine/input/ZipArchive.h"

namespace {

// RAR's matches reach far higher ratios only on artificial data; no audio member comes close.
// The bound keeps a forged header from making us allocate for a size that was never stored.
constexpr std::int64_t kMaxRarRatio = 4096;
// Keeps the ratio test from refusing small archives. For an archive of 1,000 bytes the limit is
// 4,096,000 + 65,536 = 4,161,536 bytes.
constexpr std::int64_t kRatioSlack = 65536;

}  // namespace

void RarMemberReader::ArchiveCloser::operator()(struct archive* a) const { archive_read_free(a); }

RarMemberReader::RarMemberReader() = default;
// The archive goes first, since its callbacks still point at this reader's package_ and block_.
RarMemberReader::~RarMemberReader() { archive_.reset(); }

long RarMemberReader::ReadCallback(struct archive*, void* client, const void** buffer) {
    auto* self = static_cast<RarMemberReader*>(client);
    *buffer = self->block_.get();
    // libarchive reads from block_ itself until its next call, so the block must outlive each
    // callback. A count of 0 tells it the package has ended.
    return static_cast<long>(self->package_.Read(self->block_.get(), kReadBlock));
}

std::int64_t RarMemberReader::SkipCallback(struct archive*, void* client, std::int64_t request) {
    auto* self = static_cast<RarMemberReader*>(client);
    // Never skips past the end: a request of 100 with 40 bytes left skips 40. Returning 0 is no
    // error; libarchive then reads through the bytes instead.
    const std::int64_t left = self->package_.GetSize() - self->package_.GetPosition();
    const std::int64_t step = request < left ? request : left;
    if (step <= 0 || !self->package_.Skip(step)) return 0;
    return step;
}

std::int64_t RarMemberReader::SeekCallback(struct archive*, void* client, std::int64_t offset, int whence) {
    auto* self = static_cast<RarMemberReader*>(client);
    const int origin = whence == SEEK_SET   ? InputStream::kSeekFromStart
                       : whence == SEEK_CUR ? InputStream::kSeekFromPosition
                                            : InputStream::kSeekFromEnd;
    // libarchive expects the new absolute position, or a negative code on failure.
    if (!self->package_.Seek(offset, origin)) return ARCHIVE_FATAL;
    return self->package_.GetPosition();
}

bool RarMemberReader::Open(std::u16string_view package, std::u16string_view member, std::string& error) {
    if (!package_.Open(package)) {
        error = "the RAR archive cannot be opened";
        return false;
    }
    block_.reset(new std::uint8_t[kReadBlock]);
    const RarNameLocale unicodeNames;
    archive_.reset(archive_read_new());
    struct archive* a = archive_.get();
    if (!a || archive_read_support_format_rar(a) != ARCHIVE_OK || archive_read_support_format_rar5(a) != ARCHIVE_OK) {
        error = "the RAR reader cannot be set up";
        return false;
    }
    // Each callback gets `this` as its client, so the reader must stay at the same address while
    // archive_ lives.
    archive_read_set_callback_data(a, this);
    archive_read_set_read_callback(a, &ReadCallback);
    archive_read_set_skip_callback(a, &SkipCallback);
    archive_read_set_seek_callback(a, &SeekCallback);
    if (archive_read_open1(a) != ARCHIVE_OK) {
        error = "the package is no RAR archive";
        return false;
    }
    const std::int64_t archiveBytes = package_.GetSize();
    // Reads the headers through a FileSource of its own, so the position libarchive relies on in
    // package_ does not move.
    const RarNameTable stored = ReadRarNameTable(package);
    std::vector<std::u16string> earlier;
    for (;;) {
        struct archive_entry* entry = nullptr;
        const int rc = archive_read_next_header(a, &entry);
        if (rc == ARCHIVE_EOF) {
            missing_ = true;
            error = "no such member in the RAR archive";
            return false;
        }
        // A warning still delivers a usable entry; any other code ends the search, because the
        // headers after it cannot be relied on.
        if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN) {
            error = "the RAR archive is damaged";
            return false;
        }
        // By the member's name, or by a reading earlier versions gave it (a list saved then).
        const std::u16string name = RarEntryName(entry, stored, &earlier);
        bool same = SameMemberName(name, member);
        // The first entry that matches under any reading wins, even if a later entry bears the
        // wanted name as its present one.
        for (const std::u16string& before : earlier) same = same || SameMemberName(before, member);
        if (!same) {
            if (archive_read_data_skip(a) != ARCHIVE_OK) {
                error = "the RAR archive is damaged";
                return false;
            }
            continue;
        }
        if (archive_entry_is_encrypted(entry)) {
            error = "the RAR member needs a password";
            return false;
        }
        if (!archive_entry_size_is_set(entry) || archive_entry_size(entry) < 0) {
            error = "the RAR member states no size";
            return false;
        }
        const std::int64_t size = archive_entry_size(entry);
        // Checked before the size is published through Size(), so a caller never allocates for a
        // refused one.
        if (size > archiveBytes * kMaxRarRatio + kRatioSlack) {
            error = "the RAR member states a size its archive cannot hold";
            return false;
        }
        if (size > kMaxMemberBytes) {
            error = "the RAR member is too large to hold in memory";
            return false;
        }
        size_ = size;
        return true;
    }
}

// Gives the bytes read, 0 at the member's end, or -1 with libarchive's reason in `error`. A count
// below `length` is possible, so callers loop.
std::int64_t RarMemberReader::Read(std::uint8_t* buffer, std::int64_t length, std::string& error) {
    if (length <= 0) return 0;
    const la_ssize_t got = archive_read_data(archive_.get(), buffer, static_cast<std::size_t>(length));
    if (got < 0) {
        const char* why = archive_error_string(archive_.get());
        error = std::string("the RAR member is damaged") + (why ? std::string(": ") + why : std::string());
        return -1;
    }
    return got;
}

// Asks for one byte beyond the stated size. 0 means the data ended there without an error, 1 means
// there is more than stated, and -1 leaves the message Read wrote. Called too early, it would take
// an unread byte of the member for a surplus one.
bool RarMemberReader::Finish(std::string& error) {
    std::uint8_t extra[1];
    const std::int64_t got = Read(extra, 1, error);
    if (got == 0) return true;
    if (got > 0) error = "the RAR member holds more than its stated size";
    return false;
}
