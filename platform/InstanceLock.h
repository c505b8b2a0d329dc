#pragma once

#include <string>

namespace platform {

// The single-instance rule: an exclusive lock on RuntimeFolder()/<name>.lock, held by this
// process until it ends (the descriptor is close-on-exec, so a re-executed process does not
// inherit it). Returns true when this process now holds it, false when another process does
// (or the lock file cannot be made). Calling it again with the same name returns true.
bool AcquireInstanceLock(const std::string& name);

}  // namespace platform
