#pragma once

#include <functional>
#include <string>
#include <string_view>

// Walks a folder tree: every folder's entries in sorted order (A-Z taken as a-z, ties in byte
// order), each sub-folder walked where it comes, each regular file handed to `onFile` (its full
// path, "/" separated). Folders reached again through a symbolic link (or any other way) are
// walked once, so link loops end; unreadable folders and entries other than folders and regular
// files are passed over. `keepGoing` is asked before every entry; once it gives false the walk
// ends. Nesting deeper than kMaxFolderDepth is not entered. Returns false when the walk was
// stopped, true when it went through. The calling thread; touches only the file system.
inline constexpr int kMaxFolderDepth = 128;

bool WalkFolderTree(std::u16string_view folder, const std::function<void(const std::u16string& file)>& onFile,
                    const std::function<bool()>& keepGoing);
