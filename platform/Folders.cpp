#include "platform/Folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/PrivateFolder.h"
#include "platform/UniqueFd.h"

namespace platform {
namespace {

// The value of an environment variable when it is an absolute path, without trailing "/"
// (the root itself stays "/"); empty otherwise.
std::string AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return {};
    std::string path(value);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// mkdir -p with mode 0700 for every folder it makes. True when path is a directory at the end.
bool MakeFolderWithParents(const std::string& path) {
    for (std::size_t next = 1; next <= path.size(); ++next) {
        if (next != path.size() && path[next] != '/') continue;
        const std::string part = path.substr(0, next);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string UidText() { return std::to_string(static_cast<unsigned long>(::getuid())); }

// The temporary folder chosen for one base folder, so that a fallback folder with a unique name
// is made once and then kept. Guarded by TempChoiceLock.
struct TempChoice {
    std::string base;
    std::string folder;
};

std::mutex& TempChoiceLock() {
    static std::mutex lock;
    return lock;
}

TempChoice& LastTempChoice() {
    static TempChoice choice;
    return choice;
}

// What stands at path, for a message: its owner and mode, or that nothing can be read there.
std::string DescribeFolder(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return std::string("cannot be read: ") + std::strerror(errno);
    char text[96];
    std::snprintf(text, sizeof text, "%s, owner %lu, mode %04o",
                  S_ISDIR(st.st_mode) ? "folder" : "not a folder", static_cast<unsigned long>(st.st_uid),
                  static_cast<unsigned>(st.st_mode & 07777));
    return text;
}

// The private folder "<prefix>XXXXXX" in base that every process of this user agrees on: the
// first by name among those that are private now, else a new one. Chosen under an exclusive lock
// on a file in the user's data folder (0600, so nobody else can open it, let alone lock it).
// Empty when there is no data folder or nothing can be made.
std::string AgreedRuntimeFolder(const std::string& base, const std::string& prefix) {
    const std::string data = UserDataFolder();
    if (data.empty()) return {};
    UniqueFd lock(
        ::open((data + ".kelvaro-run.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock) return {};
    int rc;
    do {
        rc = ::flock(lock.Get(), LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) return {};

    const std::string namePrefix = prefix.substr(prefix.rfind('/') + 1);
    std::vector<std::string> candidates;
    if (DIR* dir = ::opendir(base.empty() ? "/" : base.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() == namePrefix.size() + 6 && name.starts_with(namePrefix))
                candidates.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(candidates.begin(), candidates.end());
    for (const std::string& name : candidates)
        if (IsPrivateFolder(base + "/" + name)) return base + "/" + name;
    return MakeUniquePrivateFolder(prefix);
}

}  // namespace

std::string UserConfigFolder() {
    std::string folder = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
    if (folder.empty()) {
        const std::string home = AbsoluteFromEnvironment("HOME");
        if (home.empty()) return {};
        folder = (home == "/" ? std::string() : home) + "/.config";
    }
    return WithSlash(folder);
}

namespace {

// The absolute entries of a colon-separated list of folders in the variable, each ending with
// "/"; `fallback` when it names none.
std::vector<std::string> FolderList(const char* variable, std::vector<std::string> fallback) {
    std::vector<std::string> folders;
    const char* value = std::getenv(variable);
    std::string_view rest = value ? value : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view entry = rest.substr(0, colon);
        if (!entry.empty() && entry[0] == '/') folders.push_back(WithSlash(std::string(entry)));
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return folders.empty() ? fallback : folders;
}

}  // namespace

std::vector<std::string> SystemDataFolders() {
    return FolderList("XDG_DATA_DIRS", {"/usr/local/share/", "/usr/share/"});
}

std::vector<std::string> SystemConfigFolders() { return FolderList("XDG_CONFIG_DIRS", {"/etc/xdg/"}); }

std::vector<std::string> CurrentDesktopNames() {
    std::vector<std::string> names;
    const char* value = std::getenv("XDG_CURRENT_DESKTOP");
    std::string_view rest = value ? value : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        std::string name(rest.substr(0, colon));
        for (char& c : name)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // A name is one file name's part: nothing that would reach another folder.
        if (!name.empty() && name.find('/') == std::string::npos && name != "." && name != "..")
            names.push_back(std::move(name));
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return names;
}

// Any thread. Empty when no absolute path is given or the folder cannot be made.
std::string UserDataFolder() {
    std::string folder = AbsoluteFromEnvironment("XDG_DATA_HOME");
    if (folder.empty()) {
        const std::string home = AbsoluteFromEnvironment("HOME");
        if (home.empty()) return {};
        folder = (home == "/" ? std::string() : home) + "/.local/share";
    }
    if (!MakeFolderWithParents(folder)) return {};
    return WithSlash(folder);
}

// Any thread. Empty when /proc/self/exe cannot be read.
std::string ProgramPath() {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < buffer.size()) {
            std::string path(buffer.data(), static_cast<std::size_t>(n));
            // An executable replaced while it runs reads back with this mark.
            constexpr std::string_view kDeleted = " (deleted)";
            if (path.size() > kDeleted.size() && path.ends_with(kDeleted))
                path.resize(path.size() - kDeleted.size());
            return path;
        }
        if (buffer.size() >= 1u << 20) return {};
        buffer.resize(buffer.size() * 2);
    }
}

// Any thread. Empty when the program path is unknown.
std::string ProgramFolder() {
    const std::string path = ProgramPath();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return path.substr(0, slash + 1);
}

// Any thread. Empty when the working directory cannot be read (for example, it was removed).
std::string CurrentDirectory() {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) return WithSlash(buffer.data());
        if (errno != ERANGE || buffer.size() >= 1u << 20) return {};
        buffer.resize(buffer.size() * 2);
    }
}

// Any thread (takes TempChoiceLock). Empty when no private folder can be made.
std::string PrivateTempFolder() {
    std::string base = AbsoluteFromEnvironment("TMPDIR");
    if (base.empty()) base = "/tmp";
    if (base == "/") base.clear();

    std::lock_guard<std::mutex> hold(TempChoiceLock());
    TempChoice& choice = LastTempChoice();
    if (choice.base == base && IsPrivateFolder(choice.folder)) return WithSlash(choice.folder);

    std::string folder = base + "/kelvaro-" + UidText();
    if (!MakePrivateFolder(folder)) {
        // Somebody else made a folder of our name, or made it open to others: leave it alone.
        folder = MakeUniquePrivateFolder(base + "/kelvaro-" + UidText() + "-");
        if (folder.empty()) return {};
    }
    choice = {base, folder};
    return WithSlash(folder);
}

// Any thread. Reads the environment on every call. Empty when no private folder can be made.
std::string RuntimeFolder(std::string* problem) {
    if (problem) problem->clear();
    const std::string runtime = AbsoluteFromEnvironment("XDG_RUNTIME_DIR");
    if (!runtime.empty()) {
        // The session's runtime folder must be ours and writable by nobody else.
        struct stat st {};
        if (::stat(runtime.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
            (st.st_mode & 022) == 0) {
            const std::string folder = (runtime == "/" ? std::string() : runtime) + "/kelvaro";
            if (MakePrivateFolder(folder)) return folder + "/";
        }
    }
    std::string base = AbsoluteFromEnvironment("TMPDIR");
    if (base.empty()) base = "/tmp";
    if (base == "/") base.clear();
    const std::string named = base + "/kelvaro-run-" + UidText();
    if (MakePrivateFolder(named)) return named + "/";

    // Somebody else holds our name, or left it open to others: it is never used. Every process
    // of ours must still meet in one folder, so the replacement is chosen under a lock that only
    // our user can take: the first private "kelvaro-run-<uid>-XXXXXX" by name, made when none is.
    std::string why = named + " is not a private folder of this user (" + DescribeFolder(named) + ")";
    const std::string replacement = AgreedRuntimeFolder(base, named + "-");
    if (replacement.empty()) {
        if (problem) *problem = why + ", and no private folder could be made in its place";
        return {};
    }
    if (problem) *problem = why + "; using " + replacement + " instead";
    return replacement + "/";
}

}  // namespace platform
