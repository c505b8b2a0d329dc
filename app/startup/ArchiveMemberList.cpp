/*
 * Lists the names inside an archive without unpacking it. The first two bytes choose the path:
 * "PK" goes to the ZIP reader, anything else to libarchive with its RAR readers. That library
 * pulls its input through three callbacks which share one RarInput, holding the open file and its
 * read buffer. Both paths append to the caller's list, skip empty names and stop at the same
 * limit.
 */
#include "app/startup/ArchiveMemberList.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <memory>

#include "core/io/FileSource.h"
#include "core/text/TextConvert.h"
#include "engine/input/RarEntryName.h"
#include "engine/input/ZipArchive.h"

namespace {

// The most names one archive gives; a forged directory cannot make the list grow past it.
constexpr std::size_t kMaxNames = 100000;
constexpr std::size_t kReadBlock = 65536;

bool ListZip(std::u16string_view archive, std::vector<std::u16string>& names) {
    ZipArchivePtr zip = ZipOpen(archive);
    if (!zip) return false;
    ZipEntry entry;
    // Index -1 asks for the archive as a whole; the entry's index then holds the number of
    // entries.
    if (ZipGetEntry(zip.get(), entry, -1) != kZipOk) return false;
    const std::int32_t count = entry.index;
    for (std::int32_t i = 0; i < count && names.size() < kMaxNames; ++i) {
        // An unreadable entry ends the listing and the names before it stay.
        if (ZipGetEntry(zip.get(), entry, i) != kZipOk) break;
        if (!entry.name.empty()) names.push_back(entry.name);
    }
    return true;
}

struct RarInput {
    FileSource file;
    // libarchive reads straight from this block after the callback returns, so it has to live as
    // long as the reader.
    std::unique_ptr<std::uint8_t[]> block{new std::uint8_t[kReadBlock]};
};

la_ssize_t RarRead(struct archive*, void* client, const void** buffer) {
    auto* input = static_cast<RarInput*>(client);
    *buffer = input->block.get();
    // A result of 0 tells libarchive that the input has ended.
    return static_cast<la_ssize_t>(input->file.Read(input->block.get(), kReadBlock));
}

la_int64_t RarSkip(struct archive*, void* client, la_int64_t request) {
    auto* input = static_cast<RarInput*>(client);
    const std::int64_t left = input->file.GetSize() - input->file.GetPosition();
    // Never skips past the end: a request for 1000 bytes with 300 left moves 300 and reports 300.
    // When 0 is reported, libarchive reads through the bytes instead.
    const std::int64_t step = request < left ? request : left;
    if (step <= 0 || !input->file.Skip(step)) return 0;
    return step;
}

la_int64_t RarSeek(struct archive*, void* client, la_int64_t offset, int whence) {
    auto* input = static_cast<RarInput*>(client);
    const int origin = whence == SEEK_SET   ? InputStream::kSeekFromStart
                       : whence == SEEK_CUR ? InputStream::kSeekFromPosition
                                            : InputStream::kSeekFromEnd;
    if (!input->file.Seek(offset, origin)) return ARCHIVE_FATAL;
    // libarchive expects the new absolute position, not the distance moved.
    return input->file.GetPosition();
}

struct ArchiveFree {
    void operator()(struct archive* a) const { archive_read_free(a); }
};

bool ListRar(std::u16string_view archive, std::vector<std::u16string>& names) {
    // Declared before the reader and so destroyed after it; the callbacks use it until the reader
    // is freed.
    RarInput input;
    if (!input.file.Open(archive)) return false;
    // Stays in scope until the return, so it spans every header read and name conversion below.
    const RarNameLocale unicodeNames;
    std::unique_ptr<struct archive, ArchiveFree> reader(archive_read_new());
    struct archive* a = reader.get();
    // No other formats are registered, so a file that is neither kind of RAR is refused when it is
    // opened.
    if (!a || archive_read_support_format_rar(a) != ARCHIVE_OK || archive_read_support_format_rar5(a) != ARCHIVE_OK) {
        return false;
    }
    archive_read_set_callback_data(a, &input);
    archive_read_set_read_callback(a, &RarRead);
    archive_read_set_skip_callback(a, &RarSkip);
    archive_read_set_seek_callback(a, &RarSeek);
    if (archive_read_open1(a) != ARCHIVE_OK) return false;
    const RarNameTable stored = ReadRarNameTable(archive);
    while (names.size() < kMaxNames) {
        struct archive_entry* entry = nullptr;
        const int rc = archive_read_next_header(a, &entry);
        if (rc == ARCHIVE_EOF) break;
        // A damaged header ends the listing; the names before it stay.
        if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN) return !names.empty();
        // Only regular files are listed; folders and links are passed over.
        if (archive_entry_filetype(entry) == AE_IFREG) {
            std::u16string name = RarEntryName(entry, stored);
            if (!name.empty()) names.push_back(std::move(name));
        }
        // Moves past the member's data to the next header. If that fails the listing ends, with
        // the name just read already kept.
        if (archive_read_data_skip(a) != ARCHIVE_OK) break;
    }
    return true;
}

}  // namespace

bool ListArchiveMemberNames(std::u16string_view archive, std::vector<std::u16string>& names) {
    names.clear();
    std::uint8_t head[2] = {0, 0};
    {
        FileSource file;
        if (!file.Open(archive) || file.ReadFully(head, 2) != 2) return false;
    }
    if (head[0] == 'P' && head[1] == 'K') return ListZip(archive, names);
    return ListRar(archive, names);
}
