#pragma once

#include <string>
#include <string_view>

// Who may read a file that SaveFileAtomically creates.
enum class FileAccess {
    Shared,   // 0644
    Private,  // 0600: files that hold secrets
};

// Saves `bytes` as the whole content of the file at `path`: writes them to a new temporary file
// with an unpredictable name in the same folder, flushes it to the disk, and renames it over the
// target. Either the new content is in place, or nothing changed: on any failure the temporary file
// is removed, the old file is kept as it was, and the result is false.
//
// A new file gets 0644 (Shared) or 0600 (Private). Replacing an existing file keeps its permission
// bits, except that Private never leaves it readable by others. Any thread; the caller makes sure
// no two threads save the same path at once.
bool SaveFileAtomically(std::u16string_view path, std::string_view bytes, FileAccess access = FileAccess::Shared);

// The same for a UTF-8 path.
bool SaveFileAtomicallyNative(const std::string& path, std::string_view bytes,
                              FileAccess access = FileAccess::Shared);

// Removes what saves into `folder` left behind when they were killed before their rename: the
// regular files directly in the folder named as SaveFileAtomically names its temporary files
// ("." + the target's name + ".tmp-" + six letters or digits). Nothing else is touched. Gives the
// number removed. Call only while nothing saves into the folder (the start, before the first save).
int RemoveLeftoverTemporaryFiles(std::u16string_view folder);

// Whether a file name has the form of SaveFileAtomically's temporary files.
bool IsAtomicSaveTemporaryName(std::string_view name);
