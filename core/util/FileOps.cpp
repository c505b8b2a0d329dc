#include "core/util/FileOps.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/io/NativePath.h"

bool IsDirectory(std::u16string_view path) {
    std::string native;
    if (!ToNativePath(path, native)) return false;
    struct stat st;
    return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFileForced(std::u16string_view path) {
    std::string native;
    if (!ToNativePath(path, native)) return false;
    if (::unlink(native.c_str()) == 0) return true;
    if (errno != EACCES && errno != EPERM) return false;
    // A read-only file is the case this retry is for; a link is left as it is (chmod would
    // change its target).
    struct stat st;
    if (::lstat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const mode_t mode = st.st_mode & 07777;
    if (::chmod(native.c_str(), mode | S_IWUSR) != 0) return false;
    if (::unlink(native.c_str()) == 0) return true;
    ::chmod(native.c_str(), mode);  // still there: leave it as it was
    return false;
}
