#include "engine/input/ZipArchive.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <climits>
#include <string>

#include "core/io/FileSource.h"
#include "core/text/TextConvert.h"
#include "engine/input/ZipArchiveDirectory.h"
#include "engine/input/ZipNameReading.h"

namespace {

thread_local std::uint32_t tLastResult = kZipOk;

std::uint32_t Result(std::uint32_t code) {
    tLastResult = code;
    return code;
}

constexpr unsigned long kFlagEncrypted = 0x0001;
constexpr unsigned long kFlagUtf8Name = 0x0800;

// --- minizip's file interface over FileSource. The "file name" minizip hands to the open
// callback is our own UTF-16 path.

voidpf OpenCallback(voidpf, const void* path, int mode) {
    if (!(mode & ZLIB_FILEFUNC_MODE_READ) || (mode & ZLIB_FILEFUNC_MODE_CREATE)) return nullptr;
    auto source = std::make_unique<FileSource>();
    if (!source->Open(*static_cast<const std::u16string*>(path))) return nullptr;
    return source.release();
}

uLong ReadCallback(voidpf, voidpf stream, void* buffer, uLong size) {
    return static_cast<uLong>(static_cast<FileSource*>(stream)->ReadFully(buffer, static_cast<std::int64_t>(size)));
}

uLong WriteCallback(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T TellCallback(voidpf, voidpf stream) {
    return static_cast<ZPOS64_T>(static_cast<FileSource*>(stream)->GetPosition());
}

long SeekCallback(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    int from;
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET:
            if (offset > static_cast<ZPOS64_T>(INT64_MAX)) return -1;
            from = InputStream::kSeekFromStart;
            break;
        case ZLIB_FILEFUNC_SEEK_CUR:
            // minizip steps back over an extra field it has just read by a negative step, passed
            // in this unsigned offset.
            from = InputStream::kSeekFromPosition;
            break;
        case ZLIB_FILEFUNC_SEEK_END:
            from = InputStream::kSeekFromEnd;
            break;
        default:
            return -1;
    }
    return static_cast<FileSource*>(stream)->Seek(static_cast<std::int64_t>(offset), from) ? 0 : -1;
}

int CloseCallback(voidpf, voidpf stream) {
    delete static_cast<FileSource*>(stream);
    return 0;
}

int ErrorCallback(voidpf, voidpf) { return 0; }

bool FoldedEqual(char16_t a, char16_t b) {
    if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a - u'A' + u'a');
    if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b - u'A' + u'a');
    if (a == u'\\') a = u'/';
    if (b == u'\\') b = u'/';
    return a == b;
}

}  // namespace

struct ZipArchive {
    static constexpr std::uint32_t kKindFile = 1;  // opened from a file name

    std::uint32_t kind = kKindFile;
    unzFile handle = nullptr;
    std::int64_t archiveBytes = 0;
    std::int32_t count = 0;       // members in the central directory, as far as it can be counted
    std::int32_t current = 0;     // the member minizip stands on
    std::int32_t openData = -1;   // the member whose data is open
    std::uint64_t openDataLeft = 0;  // bytes of it not yet produced
    ZipEntry cached;              // the last entry returned (index -1: none)
    // The directory read once (see ZipArchiveDirectory.h); null when it could not be read whole
    // or is too large to keep, and the members are then reached by walking the directory.
    std::shared_ptr<const ZipDirectory> directory;
    // How open flagless names are read: decided for the whole archive when it opens.
    bool legacyNames = false;
    // Room for one central directory entry's name and extra field (64 KiB each at most).
    std::unique_ptr<char[]> entryBuffer;
    ZipNameReading names{false};
};

namespace {

bool IsUsable(const ZipArchive* archive) { return archive && archive->kind == ZipArchive::kKindFile && archive->handle; }

void CloseOpenData(ZipArchive* archive) {
    if (archive->openData >= 0) unzCloseCurrentFile(archive->handle);
    archive->openData = -1;
}

// Moves minizip to the member: straight to its position when the directory is known, else back
// to the first when it lies behind, then forward one by one.
std::uint32_t StepTo(ZipArchive* archive, std::int32_t index) {
    if (index < 0) return kZipBadArguments;
    if (index == archive->current) return kZipOk;
    CloseOpenData(archive);
    if (archive->directory && static_cast<std::size_t>(index) < archive->directory->positions.size()) {
        unz64_file_pos position = archive->directory->positions[static_cast<std::size_t>(index)];
        if (unzGoToFilePos64(archive->handle, &position) != UNZ_OK) return kZipCorrupt;
        archive->current = index;
        return kZipOk;
    }
    if (index < archive->current) {
        if (unzGoToFirstFile(archive->handle) != UNZ_OK) return kZipCorrupt;
        archive->current = 0;
    }
    while (archive->current < index) {
        const int rc = unzGoToNextFile(archive->handle);
        if (rc == UNZ_END_OF_LIST_OF_FILE) return kZipNotFound;
        if (rc != UNZ_OK) return kZipCorrupt;
        ++archive->current;
    }
    return kZipOk;
}

// The current member's central directory entry: its information, and its name and extra field,
// which point into the archive's buffer until the next read.
struct StoredEntry {
    unz_file_info64 info{};
    ZipStoredName name;
};

bool ReadStoredEntry(ZipArchive* archive, StoredEntry& entry) {
    if (!archive->entryBuffer) archive->entryBuffer.reset(new char[2 * 65536]);
    char* name = archive->entryBuffer.get();
    char* extra = name + 65536;
    const int rc =
        unzGetCurrentFileInfo64(archive->handle, &entry.info, name, 65535, extra, 65535, nullptr, 0);
    if (rc != UNZ_OK) return false;
    const std::size_t nameBytes = entry.info.size_filename < 65535 ? entry.info.size_filename : 65535;
    const std::size_t extraBytes = entry.info.size_file_extra < 65535 ? entry.info.size_file_extra : 65535;
    entry.name.bytes = std::string_view(name, nameBytes);
    entry.name.extra = std::string_view(extra, extraBytes);
    entry.name.utf8Flag = (entry.info.flag & kFlagUtf8Name) != 0;
    entry.name.host = static_cast<std::uint8_t>((entry.info.version >> 8) & 0xFF);
    return true;
}

std::uint32_t ReadCurrentEntry(ZipArchive* archive, ZipEntry& out) {
    StoredEntry stored;
    if (!ReadStoredEntry(archive, stored)) return kZipCorrupt;
    const unz_file_info64& info = stored.info;
    out.index = archive->current;
    out.utf8Name = stored.name.utf8Flag;
    // Lookups compare the decoded names, so a member is found by the name it is shown with, and
    // by the readings of earlier versions too.
    out.name = CleanZipMemberName(archive->names.Read(stored.name, &out.earlierNames));
    std::vector<std::u16string> earlier;
    for (std::u16string& reading : out.earlierNames) {
        std::u16string cleaned = CleanZipMemberName(reading);
        if (cleaned != out.name && std::find(earlier.begin(), earlier.end(), cleaned) == earlier.end()) {
            earlier.push_back(std::move(cleaned));
        }
    }
    out.earlierNames = std::move(earlier);
    out.compressedSize = info.compressed_size;
    out.uncompressedSize = info.uncompressed_size;
    out.method = static_cast<std::uint16_t>(info.compression_method);
    out.encrypted = (info.flag & kFlagEncrypted) != 0;
    return kZipOk;
}

// True when some name of the archive that neither its flag, a Unicode Path field nor its host
// decides is not UTF-8: the archive's tool then wrote all such names in its code page. Walks the
// directory from the first member up to such a name and leaves minizip on the first member; a
// damaged directory decides by the names before the damage.
bool HasOpenNonUtf8Name(ZipArchive* archive) {
    bool found = false;
    if (unzGoToFirstFile(archive->handle) == UNZ_OK) {
        StoredEntry stored;
        for (std::int32_t i = 0; i < archive->count && !found; ++i) {
            if (i > 0 && unzGoToNextFile(archive->handle) != UNZ_OK) break;
            if (!ReadStoredEntry(archive, stored)) break;
            found = IsOpenNonUtf8Name(stored.name);
        }
    }
    unzGoToFirstFile(archive->handle);
    archive->current = 0;
    return found;
}

void DecideNameReading(ZipArchive* archive, bool legacyNames) {
    archive->legacyNames = legacyNames;
    archive->names = ZipNameReading(legacyNames);
}

// Archives with more members than this are walked, not kept: a forged directory cannot make us
// hold more than the list filling takes from one archive.
constexpr std::int32_t kMaxKeptMembers = 100000;

// Every member's entry and position in one walk of the directory, leaving minizip on the first
// member. Null when the directory cannot be read whole.
std::shared_ptr<const ZipDirectory> ReadDirectory(ZipArchive* archive) {
    auto directory = std::make_shared<ZipDirectory>();
    directory->legacyNames = archive->legacyNames;
    directory->entries.reserve(static_cast<std::size_t>(archive->count));
    directory->positions.reserve(static_cast<std::size_t>(archive->count));
    if (archive->count > 0 && unzGoToFirstFile(archive->handle) != UNZ_OK) return nullptr;
    archive->current = 0;
    for (std::int32_t i = 0; i < archive->count; ++i) {
        if (i > 0) {
            if (unzGoToNextFile(archive->handle) != UNZ_OK) return nullptr;
            archive->current = i;
        }
        unz64_file_pos position{};
        ZipEntry entry;
        if (unzGetFilePos64(archive->handle, &position) != UNZ_OK || ReadCurrentEntry(archive, entry) != kZipOk) {
            return nullptr;
        }
        directory->byName.emplace(FoldZipMemberName(entry.name), i);
        directory->entries.push_back(std::move(entry));
        directory->positions.push_back(position);
    }
    // The old readings come after every real name, so that none of them hides a member's own.
    for (std::int32_t i = 0; i < archive->count; ++i) {
        const ZipEntry& entry = directory->entries[static_cast<std::size_t>(i)];
        for (const std::u16string& earlier : entry.earlierNames)
            directory->byName.emplace(FoldZipMemberName(earlier), i);
    }
    if (archive->count > 0 && unzGoToFirstFile(archive->handle) != UNZ_OK) return nullptr;
    archive->current = 0;
    return directory;
}

// The directory of a disk archive: the one kept from an earlier open of the same file, or read
// now and kept. A damaged directory is not kept; the walk then meets the damage where it lies.
void AttachDirectory(ZipArchive* archive, std::u16string_view path) {
    ZipDirectoryKey key;
    const bool keep = archive->count <= kMaxKeptMembers && MakeZipDirectoryKey(path, key);
    if (keep) archive->directory = FindZipDirectory(key);
    if (archive->directory && archive->directory->entries.size() == static_cast<std::size_t>(archive->count)) {
        DecideNameReading(archive, archive->directory->legacyNames);
        return;
    }
    archive->directory = nullptr;
    DecideNameReading(archive, HasOpenNonUtf8Name(archive));
    if (archive->count > kMaxKeptMembers) return;
    archive->directory = ReadDirectory(archive);
    if (!archive->directory) {
        // Back on the first member, as a fresh open stands, for the walk.
        unzGoToFirstFile(archive->handle);
        archive->current = 0;
        return;
    }
    if (keep) KeepZipDirectory(key, archive->directory);
}

}  // namespace

ZipArchivePtr ZipOpen(std::u16string_view archivePath) {
    if (archivePath.empty()) {
        Result(kZipBadArguments);
        return nullptr;
    }
    const std::u16string path(archivePath);
    std::int64_t archiveBytes = 0;
    {
        FileSource probe;
        if (!probe.Open(path)) {
            Result(kZipArchiveNotFound);
            return nullptr;
        }
        archiveBytes = probe.GetSize();
    }
    zlib_filefunc64_def functions{};
    functions.zopen64_file = OpenCallback;
    functions.zread_file = ReadCallback;
    functions.zwrite_file = WriteCallback;
    functions.ztell64_file = TellCallback;
    functions.zseek64_file = SeekCallback;
    functions.zclose_file = CloseCallback;
    functions.zerror_file = ErrorCallback;
    auto archive = ZipArchivePtr(new ZipArchive);
    archive->handle = unzOpen2_64(&path, &functions);
    if (!archive->handle) {
        Result(kZipCorrupt);
        return nullptr;
    }
    archive->archiveBytes = archiveBytes;
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(archive->handle, &global) != UNZ_OK) {
        Result(kZipCorrupt);
        return nullptr;
    }
    archive->count = global.number_entry > static_cast<ZPOS64_T>(INT32_MAX) ? INT32_MAX
                                                                              : static_cast<std::int32_t>(global.number_entry);
    AttachDirectory(archive.get(), path);
    Result(kZipOk);
    return archive;
}

void ZipClose(ZipArchive* archive) {
    if (!archive) return;
    if (archive->handle) {
        CloseOpenData(archive);
        unzClose(archive->handle);
    }
    delete archive;
}

std::uint32_t ZipGetEntry(ZipArchive* archive, ZipEntry& out, std::int32_t index) {
    if (!archive) return Result(kZipBadArguments);
    if (!IsUsable(archive)) return Result(kZipWrongHandle);
    if (index == -1) {
        out = ZipEntry{};
        out.index = archive->count;
        return Result(kZipOk);
    }
    if (index < -1) return Result(kZipBadArguments);
    if (index >= archive->count) return Result(kZipNotFound);
    if (archive->cached.index == index && index >= 0) {
        out = archive->cached;
        return Result(kZipOk);
    }
    if (archive->directory) {
        out = archive->directory->entries[static_cast<std::size_t>(index)];
        return Result(kZipOk);
    }
    std::uint32_t rc = StepTo(archive, index);
    if (rc == kZipOk) rc = ReadCurrentEntry(archive, out);
    if (rc == kZipOk) archive->cached = out;
    return Result(rc);
}

std::uint32_t ZipFindEntry(ZipArchive* archive, std::u16string_view name, std::int32_t& index, ZipEntry& out) {
    index = -1;
    out = ZipEntry{};
    if (!archive || name.empty()) return Result(kZipBadArguments);
    if (!IsUsable(archive)) return Result(kZipWrongHandle);
    const std::u16string wanted = CleanZipMemberName(name);
    if (archive->directory) {
        const std::int32_t found = archive->directory->Find(wanted);
        if (found < 0) return Result(kZipNotFound);
        index = found;
        out = archive->directory->entries[static_cast<std::size_t>(found)];
        return Result(kZipOk);
    }
    // A member's own name first, then the readings earlier versions gave flagless names.
    for (const bool earlier : {false, true}) {
        for (std::int32_t i = 0; i < archive->count; ++i) {
            ZipEntry entry;
            const std::uint32_t rc = ZipGetEntry(archive, entry, i);
            if (rc == kZipNotFound) break;
            if (rc != kZipOk) return Result(rc);
            const bool match =
                earlier
                    ? std::any_of(entry.earlierNames.begin(), entry.earlierNames.end(),
                                  [&](const std::u16string& name) { return SameMemberName(name, wanted); })
                    : SameMemberName(entry.name, wanted);
            if (match) {
                index = i;
                out = entry;
                return Result(kZipOk);
            }
        }
    }
    return Result(kZipNotFound);
}

std::uint32_t ZipUnzipToMemory(ZipArchive* archive, std::int32_t index, std::uint8_t* destination,
                               std::uint32_t length, std::uint32_t& produced) {
    produced = 0;
    if (!archive || (!destination && length > 0)) return Result(kZipBadArguments);
    if (!IsUsable(archive)) return Result(kZipWrongHandle);
    if (archive->openData != index) {
        CloseOpenData(archive);
        if (index < 0 || index >= archive->count) return Result(kZipNotFound);
        ZipEntry entry;
        std::uint32_t rc = StepTo(archive, index);
        if (rc == kZipOk) rc = ReadCurrentEntry(archive, entry);
        if (rc != kZipOk) return Result(rc);
        // A kept directory that no longer describes the file (changed in between) is found out here.
        if (archive->directory && entry.name != archive->directory->entries[static_cast<std::size_t>(index)].name) {
            return Result(kZipCorrupt);
        }
        if (entry.encrypted) return Result(kZipPasswordRequired);
        if (unzOpenCurrentFile(archive->handle) != UNZ_OK) return Result(kZipCorrupt);
        archive->openData = index;
        archive->openDataLeft = entry.uncompressedSize;
    }
    while (produced < length) {
        const int got = unzReadCurrentFile(archive->handle, destination + produced, length - produced);
        if (got < 0) {
            CloseOpenData(archive);
            return Result(got == UNZ_ERRNO ? kZipReadError : kZipInflateError);
        }
        if (got == 0) break;
        produced += static_cast<std::uint32_t>(got);
    }
    archive->openDataLeft -= produced < archive->openDataLeft ? produced : archive->openDataLeft;
    if (archive->openDataLeft > 0) {
        if (produced < length) {  // the data ended before the stated size
            CloseOpenData(archive);
            return Result(kZipCorrupt);
        }
        return Result(kZipMoreData);
    }
    // The end: one more byte would be data beyond the stated size; closing checks the CRC.
    const int crc = unzCloseCurrentFile(archive->handle);
    archive->openData = -1;
    return Result(crc == UNZ_OK ? kZipOk : kZipCorrupt);
}

std::int64_t ZipArchiveSize(const ZipArchive* archive) { return archive ? archive->archiveBytes : 0; }

std::uint32_t ZipLastResult() { return tLastResult; }

std::u16string CleanZipMemberName(std::u16string_view stored) {
    std::u16string name(stored);
    static constexpr std::u16string_view kUp[] = {u"\\..\\", u"\\../", u"/../", u"/..\\"};
    for (bool changed = true; changed;) {
        changed = false;
        if (name.size() >= 2 && name[1] == u':') {
            name.erase(0, 2);
            changed = true;
        }
        if (!name.empty() && (name[0] == u'\\' || name[0] == u'/')) {
            name.erase(0, 1);
            changed = true;
        }
        for (std::u16string_view up : kUp) {
            const std::size_t at = name.find(up);
            if (at != std::u16string::npos) {
                name.erase(0, at + up.size());
                changed = true;
            }
        }
    }
    if (name.size() > kZipMaxNameUnits) {
        std::size_t cut = kZipMaxNameUnits;
        if (name[cut - 1] >= 0xD800 && name[cut - 1] <= 0xDBFF) --cut;  // keep a pair whole
        name.resize(cut);
    }
    return name;
}

bool SameMemberName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!FoldedEqual(a[i], b[i])) return false;
    }
    return true;
}
