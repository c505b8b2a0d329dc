#pragma once

#include <string>

namespace platform {

// Rebuilds the shared-mime-info cache of one MIME folder (the user's, after a package in its
// packages/ folder changed) by running the system's `update-mime-database` with that folder as its
// only argument; the command is fixed and looked up in the system's own folders, never in PATH.
// Waits for it. False when it could not be run or did not succeed. Any thread.
bool UpdateMimeDatabase(const std::string& mimeFolder);

// When the MIME folder's packages/ holds no package any more (neither the program's nor anyone
// else's), removes the index files `update-mime-database` generated from them. Every other file
// and folder stays: the caller knows which of them it made. Any thread.
void RemoveMimeDatabaseIndex(const std::string& mimeFolder);

}  // namespace platform
