#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "platform/Folders.h"
#include "platform/UniqueFd.h"

namespace platform {
namespace {

// The lock files this process holds, by full path. Their descriptors stay open (and the locks
// held) until the process ends; nothing ever removes an entry. Guarded by HeldLocksLock.
std::mutex& HeldLocksLock() {
    static std::mutex lock;
    return lock;
}

std::map<std::string, int>& HeldLocks() {
    static auto* held = new std::map<std::string, int>;  // kept past static destruction
    return *held;
}

bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

}  // namespace

// Any thread (takes HeldLocksLock). False when another process holds the lock, the name is not
// a plain file name, or the lock file cannot be made.
bool AcquireInstanceLock(const std::string& name) {
    if (!IsPlainName(name)) return false;
    const std::string folder = RuntimeFolder();
    if (folder.empty()) return false;
    const std::string path = folder + name + ".lock";

    std::lock_guard<std::mutex> hold(HeldLocksLock());
    if (HeldLocks().count(path)) return true;
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd) return false;
    int rc;
    do {
        rc = ::flock(fd.Get(), LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) return false;
    HeldLocks()[path] = fd.Release();
    return true;
}

}  // namespace platform
