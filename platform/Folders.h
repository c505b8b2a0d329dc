#pragma once

#include <string>
#include <vector>

namespace platform {

// Folder paths are UTF-8 and end with "/". Every function reads the environment on each call
// (tests point the variables at folders of their own) and may be called from any thread.

// The user's data folder: $XDG_DATA_HOME, else $HOME/.local/share (relative values are ignored).
// Created with its missing parents (mode 0700) when missing.
// Empty when neither variable gives an absolute path or the folder cannot be made.
std::string UserDataFolder();

// The user's configuration folder: $XDG_CONFIG_HOME, else $HOME/.config (relative values are
// ignored). Not created. Empty when neither variable gives an absolute path.
std::string UserConfigFolder();
// The system's data folders, in order: $XDG_DATA_DIRS (its absolute entries), else /usr/local/share/
// and /usr/share/. Not created.
std::vector<std::string> SystemDataFolders();
// The system's configuration folders, in order: $XDG_CONFIG_DIRS (its absolute entries), else
// /etc/xdg/. Not created.
std::vector<std::string> SystemConfigFolders();
// The names of the desktop the user runs, most important first: $XDG_CURRENT_DESKTOP split at its
// colons, in lower case (as the desktop's file names take them: "gnome-mimeapps.list"); empty
// without one.
std::vector<std::string> CurrentDesktopNames();

// The folder of the running executable (from /proc/self/exe), and the executable itself.
// Empty when /proc/self/exe cannot be read.
std::string ProgramFolder();
std::string ProgramPath();

// The process's working directory; empty when it cannot be read.
std::string CurrentDirectory();

// A private per-user folder for temporary files: mode 0700, owned by this user, created on
// first use under $TMPDIR (else /tmp) as "kelvaro-<uid>". A folder of that name that is not
// ours, is a symbolic link or is open to others is not used; another one with a unique name
// ("kelvaro-<uid>-XXXXXX") is made instead and kept for the process. Empty when none can be made.
std::string PrivateTempFolder();

// The per-user folder of the instance lock and the named endpoints: $XDG_RUNTIME_DIR/kelvaro/
// when that variable names a folder of ours that nobody else may write, else
// <$TMPDIR or /tmp>/kelvaro-run-<uid>/; mode 0700, checked like PrivateTempFolder's. Its name
// must be the same for every process of the user: when somebody else holds the fallback's name
// (or it is open to others) it is never used, and every process of ours meets in the first
// private "kelvaro-run-<uid>-XXXXXX" there instead, made when there is none (the choice is made
// under a lock file in UserDataFolder()). `problem` (when given) gets a sentence for the user
// when a folder was passed over or none could be had; it is cleared otherwise. Empty when no
// folder can be used.
std::string RuntimeFolder(std::string* problem = nullptr);

}  // namespace platform
