#pragma once

#include <string>

namespace platform {

// Folder paths are UTF-8 and end with "/".

// The user's data folder: $XDG_DATA_HOME, else $HOME/.local/share. Created (with parents) when missing.
// Empty when neither variable gives an absolute path.
std::string UserDataFolder();

// The folder of the running executable (from /proc/self/exe), and the executable itself.
std::string ProgramFolder();
std::string ProgramPath();

// The process's working directory; empty when it cannot be read.
std::string CurrentDirectory();

// A private per-user folder for temporary files: mode 0700, owned by this user, created on
// first use under $TMPDIR (else /tmp) as "kelvaro-<uid>". A folder of that name that is not
// ours or is open to others is not used; another unique one is made instead.
std::string PrivateTempFolder();

// The per-user folder of the instance lock and the named endpoints: $XDG_RUNTIME_DIR/kelvaro/
// when that variable names a folder of ours, else /tmp/kelvaro-run-<uid>/; mode 0700, checked.
std::string RuntimeFolder();

}  // namespace platform
