#pragma once

#include <string>

namespace platform {

// Folders that only this user may enter: owned by our user id, a real directory (not a symbolic
// link), no permission bits for group or others. Paths are UTF-8, without a trailing "/".

// True when path is such a folder right now. Any thread.
bool IsPrivateFolder(const std::string& path);

// Makes path (its parent must exist) with mode 0700 when missing, then checks it. True when the
// folder can be used; false when it cannot be made or what is there is not private (it is then
// left as it is). Any thread.
bool MakePrivateFolder(const std::string& path);

// Makes a new private folder with a unique name "<prefix>XXXXXX" (mkdtemp). The full path, or
// empty on failure. Any thread.
std::string MakeUniquePrivateFolder(const std::string& prefix);

}  // namespace platform
