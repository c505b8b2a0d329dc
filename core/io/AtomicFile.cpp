/*
 * Replaces a file's content in one step and clears up after saves that were cut short. A save goes
 * through a fixed order: a temporary file in the target's own folder, mode, bytes, flush, close,
 * rename, folder flush. Each step up to the rename can still fail with the old file in place,
 * because TemporaryName then unlinks the new one. The name pattern built for a save and the test
 * in IsAtomicSaveTemporaryName share the same constants and must change together, or leftovers are
 * no longer recognised.
 */
#include "core/io/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "core/io/NativePath.h"
#include "core/io/UniqueFd.h"

namespace {

// In bytes: with the leading dot, the mark and the random part the longest temporary name is 1 +
// 200 + 5 + 6 = 212, below the usual limit of 255.
constexpr std::size_t kTemporaryPrefixLimit = 200;
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kTemporaryRandomChars = 6;  // mkostemp's XXXXXX

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Removes the temporary file at the end of the scope unless it was renamed into place.
class TemporaryName {
public:
    explicit TemporaryName(std::string path) : path_(std::move(path)) {}
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;
    ~TemporaryName() {
        if (!kept_) ::unlink(path_.c_str());
    }
    const std::string& path() const { return path_; }
    void Keep() { kept_ = true; }

private:
    std::string path_;
    bool kept_ = false;
};

bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // A write may take fewer bytes than asked, so the loop moves on by what was taken. A
        // signal before the first byte just repeats the call.
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // Zero bytes taken counts as failure; repeating it could loop forever.
        if (n == 0) return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// The permission bits of the new file.
mode_t ChooseMode(const std::string& target, FileAccess access) {
    struct stat st;
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        const mode_t kept = st.st_mode & 07777;
        // Private drops the bits of group and others and makes sure the owner can read and write:
        // 0644 becomes 0600, 0755 becomes 0700, 0400 becomes 0600.
        return access == FileAccess::Private ? (kept & 0700) | 0600 : kept;
    }
    return access == FileAccess::Private ? 0600 : 0644;
}

// Makes the rename itself durable; a folder that cannot be synced does not undo the save.
void SyncFolder(const std::string& folder) {
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.IsValid()) ::fsync(dir.Get());
}

}  // namespace

bool SaveFileAtomicallyNative(const std::string& path, std::string_view bytes, FileAccess access) {
    if (path.empty() || path.back() == '/' || path.find('\0') != std::string::npos) return false;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The temporary name must stay within the system's name limit; a shortened prefix is enough
    // to tell whose it is (cut on a character boundary of the UTF-8 name).
    if (name.size() > kTemporaryPrefixLimit) {
        std::size_t cut = kTemporaryPrefixLimit;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }

    // For "/a/b.txt" this gives "/a/.b.txt.tmp-XXXXXX". It has to be the target's folder, since a
    // rename cannot cross file systems.
    std::string pattern = (slash == std::string::npos ? std::string() : folder) + "." + name +
                          std::string(kTemporaryMark) + std::string(kTemporaryRandomChars, 'X');
    UniqueFd fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd.IsValid()) return false;
    // Made only after mkostemp has put the real characters into the pattern, so the destructor
    // unlinks the file that was created.
    TemporaryName temporary(pattern);

    // mkostemp creates the file for its owner only, and fchmod ignores the umask. Set before the
    // first byte is written, the mode covers the content from the start.
    if (::fchmod(fd.Get(), ChooseMode(path, access)) != 0) return false;
    if (!WriteAll(fd.Get(), bytes)) return false;
    // The bytes must be on the disk before the rename; otherwise a power cut could leave the new
    // name on an empty or partial file.
    if (::fsync(fd.Get()) != 0) return false;
    if (!fd.Close()) return false;
    if (::rename(temporary.path().c_str(), path.c_str()) != 0) return false;
    // From here on the temporary name no longer exists, so there is nothing left to unlink.
    temporary.Keep();
    SyncFolder(folder);
    return true;
}

bool SaveFileAtomically(std::u16string_view path, std::string_view bytes, FileAccess access) {
    std::string native;
    if (!ToNativePath(path, native)) return false;
    return SaveFileAtomicallyNative(native, bytes, access);
}

bool IsAtomicSaveTemporaryName(std::string_view name) {
    // The tail is 5 + 6 = 11 characters, so the shortest name accepted has 13, such as
    // ".a.tmp-Ab12Z9".
    const std::size_t tail = kTemporaryMark.size() + kTemporaryRandomChars;
    // "." + at least one character of the target's name + ".tmp-XXXXXX".
    if (name.size() < 2 + tail || name.front() != '.') return false;
    if (name.substr(name.size() - tail, kTemporaryMark.size()) != kTemporaryMark) return false;
    for (const char c : name.substr(name.size() - kTemporaryRandomChars)) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit) return false;
    }
    return true;
}

int RemoveLeftoverTemporaryFiles(std::u16string_view folder) {
    std::string native;
    if (!ToNativePath(folder, native)) return 0;
    const int dirFd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return 0;
    // On success the stream takes over dirFd and closedir closes it; on failure it is still ours
    // to close.
    std::unique_ptr<DIR, DirCloser> dir(::fdopendir(dirFd));
    if (!dir) {
        ::close(dirFd);
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!IsAtomicSaveTemporaryName(entry->d_name)) continue;
        struct stat st;
        // A symbolic link is judged as itself, not by its target, so a link with a matching name
        // is left alone.
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlinkat(dirFd, entry->d_name, 0) == 0) ++removed;
    }
    return removed;
}
