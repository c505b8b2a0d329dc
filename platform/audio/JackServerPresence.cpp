/*
 * Judges from sockets and folders on disk whether opening a JACK client is worth trying.
 * MayJackServerAnswer checks for a jackd2 socket, then a jackd1 folder, then a PipeWire socket,
 * and stops at the first hit. Nothing is connected to, so a yes only means that a server may be
 * there.
 */
#include "platform/audio/JackServerPresence.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace platform {
namespace {

bool IsSocket(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An unset variable and an empty one look the same to the callers, which treat both as not given.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// A jackd2 server's sockets are "jack_<server>_<uid>_<n>", or "jack_<server>_<n>" when it serves
// every user: any socket of that prefix.
bool HasJackdSocket(const std::string& folder, const std::string& server) {
    // When opendir fails the pointer is null and the closer is not run.
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir) return false;
    const std::string prefix = "jack_" + server + "_";
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        // For server "default" the prefix is "jack_default_", which "jack_default_1000_0" matches.
        // The type check keeps ordinary files of that prefix from counting.
        if (name.compare(0, prefix.size(), prefix) == 0 && IsSocket(folder + "/" + name)) return true;
    }
    return false;
}

bool HasPipeWireSocket() {
    std::string remote = Env("PIPEWIRE_REMOTE");
    if (remote.empty()) remote = "pipewire-0";
    // An absolute path is used as it stands; other names are looked up in the runtime folder, and
    // without such a folder the answer is no.
    if (remote[0] == '/') return IsSocket(remote);
    std::string runtime = Env("PIPEWIRE_RUNTIME_DIR");
    if (runtime.empty()) runtime = Env("XDG_RUNTIME_DIR");
    return !runtime.empty() && IsSocket(runtime + "/" + remote);
}

}  // namespace

bool MayJackServerAnswer(const std::string& server, const std::string& socketFolder) {
    // A name that could climb out of the folders looked in names no server there.
    if (server.empty() || server.find('/') != std::string::npos) return HasPipeWireSocket();
    if (HasJackdSocket(socketFolder, server)) return true;
    // For user id 1000 and server "default" this is "/jack-1000/default", appended to each base
    // folder.
    const std::string user = "/jack-" + std::to_string(::getuid()) + "/" + server;
    const std::string tmp = Env("JACK_TMPDIR");
    if (IsFolder(socketFolder + user) || (!tmp.empty() && IsFolder(tmp + user))) return true;
    return HasPipeWireSocket();
}

}  // namespace platform
