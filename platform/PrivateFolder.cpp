#include "platform/PrivateFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/UniqueFd.h"

namespace platform {
namespace {

// Ours, a directory, usable by us (rwx) and closed to everybody else.
bool IsPrivateStat(const struct stat& st) {
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0 && (st.st_mode & 0700) == 0700;
}

}  // namespace

bool IsPrivateFolder(const std::string& path) {
    if (path.empty()) return false;
    struct stat linkStat {};
    if (::lstat(path.c_str(), &linkStat) != 0 || !IsPrivateStat(linkStat)) return false;
    // Open the folder itself without following a link and check that it is the same object
    // lstat saw, so that a swap between the two calls is noticed.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) return false;
    struct stat openStat {};
    if (::fstat(fd.Get(), &openStat) != 0 || !IsPrivateStat(openStat)) return false;
    return openStat.st_dev == linkStat.st_dev && openStat.st_ino == linkStat.st_ino;
}

bool MakePrivateFolder(const std::string& path) {
    if (path.empty()) return false;
    if (::mkdir(path.c_str(), 0700) == 0) {
        // A umask may have taken our own bits away; the folder is new and ours, so set them.
        ::chmod(path.c_str(), 0700);
    } else if (errno != EEXIST) {
        return false;
    }
    return IsPrivateFolder(path);
}

std::string MakeUniquePrivateFolder(const std::string& prefix) {
    std::string pattern = prefix + "XXXXXX";
    if (!::mkdtemp(pattern.data())) return {};
    if (!IsPrivateFolder(pattern)) return {};
    return pattern;
}

}  // namespace platform
