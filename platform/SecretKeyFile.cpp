/*
 * Reads a fixed-size key from a file, and fills that file with random bytes when it does not exist
 * yet. Only a missing file leads to creation; a damaged one is reported and its contents are left
 * alone. A new key is written completely to a temporary file, synced, and only then linked to its
 * final name, so another process finds either no key or a whole one. The caller's key is always
 * read back from the final path, whichever process made it.
 */
#include "platform/SecretKeyFile.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/UniqueFd.h"

namespace platform {
namespace {

bool ReadAll(int fd, std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::read(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        // 0 is the end of the file: fewer bytes than asked for count as failure, while a partial
        // read just continues the loop.
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// mkdir -p with mode 0700 for each folder it makes.
bool MakeFolders(const std::string& folder) {
    // Starts at 1 so that a leading "/" is not taken for a folder to make: "/a/b/" tries "/a",
    // "/a/b" and "/a/b/", the last ending in EEXIST.
    for (std::size_t next = 1; next <= folder.size(); ++next) {
        if (next != folder.size() && folder[next] != '/') continue;
        const std::string part = folder.substr(0, next);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    // EEXIST is also what mkdir reports for a plain file of that name, so the final path is
    // checked to be a directory.
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Removes the temporary file at the end of the scope.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    ~TemporaryFile() { ::unlink(path_.c_str()); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

KeyFileResult ReadSecretKeyFile(const std::string& path, SecretKey& key) {
    // O_NONBLOCK keeps the open from waiting on a FIFO; a symbolic link as the last component
    // fails with ELOOP and so counts as Damaged.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd) return errno == ENOENT ? KeyFileResult::Missing : KeyFileResult::Damaged;
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        st.st_size != static_cast<off_t>(key.size())) {
        return KeyFileResult::Damaged;
    }
    if ((st.st_mode & 077) != 0) ::fchmod(fd.Get(), 0600);
    return ReadAll(fd.Get(), key.data(), key.size()) ? KeyFileResult::Ok : KeyFileResult::Damaged;
}

KeyFileResult ReadOrCreateSecretKeyFile(const std::string& path, SecretKey& key) {
    const KeyFileResult read = ReadSecretKeyFile(path, key);
    if (read != KeyFileResult::Missing) return read;

    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 == path.size()) return KeyFileResult::Missing;
    const std::string folder = path.substr(0, slash + 1);
    if (!MakeFolders(folder)) return KeyFileResult::Missing;

    // In the target's own folder, because link() cannot cross file systems. For "/a/key" the
    // pattern is "/a/.key.tmp-XXXXXX", and mkostemp writes the real name into it.
    std::string pattern = folder + "." + path.substr(slash + 1) + ".tmp-XXXXXX";
    UniqueFd fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd) return KeyFileResult::Missing;
    TemporaryFile temporary(pattern);
    SecretKey fresh;
    randombytes_buf(fresh.data(), fresh.size());
    const bool written = ::fchmod(fd.Get(), 0600) == 0 && WriteAll(fd.Get(), fresh.data(), fresh.size()) &&
                         ::fsync(fd.Get()) == 0;
    sodium_memzero(fresh.data(), fresh.size());
    // Closed by hand because close() can still report a write error; Release keeps the destructor
    // from closing the descriptor again.
    if (!written || ::close(fd.Release()) != 0) return KeyFileResult::Missing;
    // link() never replaces: when another process put its key in place first, that one is used.
    if (::link(temporary.path().c_str(), path.c_str()) != 0 && errno != EEXIST) return KeyFileResult::Missing;
    return ReadSecretKeyFile(path, key);
}

}  // namespace platform
