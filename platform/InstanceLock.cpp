/*
 * Takes a named, process-wide lock by opening a file in the runtime folder and putting a
 * non-blocking exclusive flock on it. A successful descriptor moves into a map keyed by path,
 * which answers later requests for that path without touching the file. One mutex covers lookup,
 * open, lock and insertion, so two threads cannot race for the same name.
 */
#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>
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

// The name is joined to the folder as is: "a/b" would lead into another directory, and a zero byte
// would cut the path short at c_str().
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

}  // namespace

// Any thread (takes HeldLocksLock).
InstanceLockResult TakeInstanceLock(const std::string& name, std::string* problem) {
    std::string ignored;
    std::string& why = problem ? *problem : ignored;
    why.clear();
    if (!IsPlainName(name)) {
        why = "\"" + name + "\" is not a plain file name for a lock";
        return InstanceLockResult::Unusable;
    }
    const std::string folder = RuntimeFolder(&why);
    if (folder.empty()) {
        if (why.empty()) why = "no private runtime folder can be made";
        return InstanceLockResult::Unusable;
    }
    const std::string path = folder + name + ".lock";

    std::lock_guard<std::mutex> hold(HeldLocksLock());
    // flock treats a second open of the same file as a rival, so without this check a repeated
    // request would come out as Taken.
    if (HeldLocks().count(path)) return InstanceLockResult::Held;
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd) {
        why += (why.empty() ? "" : "; ") + std::string("cannot open ") + path + ": " + std::strerror(errno);
        return InstanceLockResult::Unusable;
    }
    int rc;
    do {
        rc = ::flock(fd.Get(), LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        if (errno == EWOULDBLOCK) return InstanceLockResult::Taken;
        why += (why.empty() ? "" : "; ") + std::string("cannot lock ") + path + ": " + std::strerror(errno);
        return InstanceLockResult::Unusable;
    }
    // Release keeps the UniqueFd destructor from closing the descriptor, which would drop the
    // lock.
    HeldLocks()[path] = fd.Release();
    return InstanceLockResult::Held;
}

bool AcquireInstanceLock(const std::string& name) {
    return TakeInstanceLock(name) == InstanceLockResult::Held;
}

}  // namespace platform
