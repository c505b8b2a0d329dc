#pragma once

#include <string>

namespace platform {

// The single-instance rule: an exclusive lock (flock) on RuntimeFolder()/<name>.lock, held by
// this process until it ends (the descriptor is close-on-exec, so a re-executed process does not
// inherit it). Taking it again with the same name (and the same runtime folder) gives Held.
// Any thread.
enum class InstanceLockResult {
    Held,      // this process holds it now
    Taken,     // another process holds it
    Unusable,  // no lock could be made: no private runtime folder, a bad name, a file error
};

// `problem` (when given) gets a sentence for the user about a runtime folder that was passed over
// (also when the lock was had in a replacement) or why the lock could not be made; it is cleared
// otherwise.
InstanceLockResult TakeInstanceLock(const std::string& name, std::string* problem = nullptr);

// TakeInstanceLock gave Held.
bool AcquireInstanceLock(const std::string& name);

}  // namespace platform
