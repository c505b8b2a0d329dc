#include "platform/MimeDatabase.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <system_error>

extern char** environ;

namespace platform {
namespace {

// The tool where Debian installs it (and where a local build would); PATH is not consulted, so
// that nothing in the environment decides which program runs.
constexpr const char* kToolPaths[] = {"/usr/bin/update-mime-database", "/usr/local/bin/update-mime-database"};

// What update-mime-database writes into the folder besides the type folders.
constexpr std::array<const char*, 12> kIndexFiles{"XMLnamespaces", "aliases", "generic-icons", "globs",
                                                  "globs2",        "icons",   "magic",         "mime.cache",
                                                  "subclasses",    "treemagic", "types",       "version"};

}  // namespace

bool UpdateMimeDatabase(const std::string& mimeFolder) {
    if (mimeFolder.empty() || mimeFolder[0] != '/') return false;
    for (const char* tool : kToolPaths) {
        struct stat st {};
        if (::stat(tool, &st) != 0 || !S_ISREG(st.st_mode) || ::access(tool, X_OK) != 0) continue;
        // Its output is of no use to the player; a failure shows in the exit status.
        posix_spawn_file_actions_t actions;
        if (posix_spawn_file_actions_init(&actions) != 0) return false;
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::string folder = mimeFolder;
        char* argv[] = {const_cast<char*>(tool), folder.data(), nullptr};
        pid_t pid = -1;
        const int rc = ::posix_spawn(&pid, tool, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) return false;
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR) return false;
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return false;
}

void RemoveMimeDatabaseIndex(const std::string& mimeFolder) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder(mimeFolder);
    const fs::path packages = folder / "packages";
    if (mimeFolder.empty() || !fs::is_directory(folder, error)) return;
    if (fs::exists(packages, error) && !fs::is_empty(packages, error)) return;
    if (error) return;
    for (const char* name : kIndexFiles) {
        const fs::path file = folder / name;
        if (fs::is_regular_file(fs::symlink_status(file, error))) fs::remove(file, error);
    }
}

}  // namespace platform
