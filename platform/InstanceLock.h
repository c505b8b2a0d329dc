#pragma once

#include <string>

namespace platform {

// The single-instance rule: an exclusive lock (flock) on RuntimeFolder()/<name>.lock, held by
// this process until it ends (the descriptor is close-on-exec, so a re-executed process does not
// inherit it). Returns true when this process now holds it, false when another process does
// (or the name is not a plain file name, or the lock file cannot be made). Calling it again with
// the same name (and the same runtime folder) returns true. Any thread.
bool AcquireInstanceLock(const std::string& name);

}  // namespace platform
