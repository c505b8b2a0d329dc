#include "platform/Endpoints.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/EndpointListener.h"
#include "platform/EndpointNames.h"
#include "platform/EndpointWire.h"
#include "platform/Folders.h"
#include "platform/UnixSocket.h"

namespace platform {
namespace {

static_assert(kMaxCopyDataSize == kMaxEndpointPayload);

// How long a liveness probe may wait for a busy listener.
constexpr std::uint32_t kProbeTimeoutMs = 1000;

// One window of this process that is published.
struct Published {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;  // of the socket file we bound, so that we only ever remove our own
    std::unique_ptr<EndpointListener> listener;
};

// The published windows of this process. Guarded by its lock, which is never held while a
// listener is stopped or a peer is contacted.
struct PublishedTable {
    std::mutex lock;
    std::map<WindowHandle, std::shared_ptr<Published>> byWindow;
};

PublishedTable& Table() {
    static auto* table = new PublishedTable;  // kept past static destruction
    return *table;
}

// The window of this process published at path, or kNoWindow. Takes the table lock.
WindowHandle OwnWindowAt(const std::string& path) {
    PublishedTable& table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    for (const auto& [window, published] : table.byWindow)
        if (published->path == path) return window;
    return kNoWindow;
}

// Serialises publishing among this user's processes, so that two of them cannot both decide
// that a socket file is stale and replace each other's. Held for the scope of the object.
class PublishLock {
public:
    explicit PublishLock(const std::string& folder)
        : fd_(::open((folder + ".endpoints.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
        if (!fd_) return;
        int rc;
        do {
            rc = ::flock(fd_.Get(), LOCK_EX);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) fd_.Reset();
    }
    bool IsHeld() const { return fd_.IsValid(); }

private:
    UniqueFd fd_;  // closing it releases the lock
};

// True when a listener answers at path (our own endpoints count without a connection).
bool IsLive(const std::string& path) {
    if (OwnWindowAt(path) != kNoWindow) return true;
    if (!IsSocketFile(path)) return false;
    ConnectStatus status;
    UniqueFd probe = ConnectUnixSocket(path, kProbeTimeoutMs, &status);
    return status == ConnectStatus::Connected;
}

// One request and its reply. Nothing on any failure.
std::optional<std::intptr_t> Transact(const RemoteWindow& target, EndpointRequestKind kind, std::uint32_t code,
                                      std::span<const std::uint8_t> bytes, std::uint32_t timeoutMs) {
    if (bytes.size() > kMaxEndpointPayload) return std::nullopt;

    // A window of this very thread: its thread is busy right here, so a round trip through the
    // socket would wait for itself. Deliver it directly.
    const WindowHandle own = OwnWindowAt(target.socketPath);
    if (own != kNoWindow && IsWindowOnCurrentThread(own)) {
        if (kind == EndpointRequestKind::Activate) return SendMessage(own, WM_ACTIVATE_REQUEST, 0, 0);
        if (kind == EndpointRequestKind::WindowMessage && bytes.size() == kWindowMessagePayload) {
            const WindowMessageArguments arguments = DecodeWindowMessageArguments(
                std::span<const std::uint8_t, kWindowMessagePayload>(bytes.data(), kWindowMessagePayload));
            const RemoteMessageRecord record{code, arguments.wParam, arguments.lParam};
            return SendMessage(own, WM_REMOTE_MESSAGE, 0, reinterpret_cast<std::intptr_t>(&record));
        }
        const CopyDataRecord record{code, bytes.data(), bytes.size()};
        return SendMessage(own, WM_COPYDATA, 0, reinterpret_cast<std::intptr_t>(&record));
    }

    const Deadline deadline(timeoutMs);
    ConnectStatus status;
    UniqueFd connection = ConnectUnixSocket(target.socketPath, timeoutMs, &status);
    if (status != ConnectStatus::Connected) return std::nullopt;
    // Whoever listens there must be one of our own processes.
    if (!IsPeerSameUser(connection.Get())) return std::nullopt;

    const EndpointFrameHeader header =
        EncodeEndpointRequest({kind, code, static_cast<std::uint32_t>(bytes.size())});
    if (WriteAll(connection.Get(), header.data(), header.size(), deadline) != IoStatus::Done) return std::nullopt;
    if (!bytes.empty() && WriteAll(connection.Get(), bytes.data(), bytes.size(), deadline) != IoStatus::Done)
        return std::nullopt;
    EndpointFrameHeader reply;
    if (ReadExactly(connection.Get(), reply.data(), reply.size(), deadline) != IoStatus::Done) return std::nullopt;
    const auto result = DecodeEndpointReply(reply);
    if (!result) return std::nullopt;
    return static_cast<std::intptr_t>(*result);
}

}  // namespace

// Any thread (table lock, then the user's publish lock). False when the window is gone, the name
// is taken by a live endpoint (of this process or another), or the socket cannot be made.
bool PublishWindow(WindowHandle window, const std::string& className, const std::string& title) {
    if (!IsWindowAlive(window)) return false;
    const std::string folder = RuntimeFolder();
    if (folder.empty()) return false;
    const std::string path = folder + EndpointFileName(className, title);
    if (path.size() > MaxUnixSocketPath()) return false;
    const WindowHandle holder = OwnWindowAt(path);
    if (holder == window) return true;
    if (holder != kNoWindow) return false;
    UnpublishWindow(window);  // a window has one name at a time

    auto published = std::make_shared<Published>();
    published->path = path;
    {
        PublishLock publishing(folder);
        if (!publishing.IsHeld()) return false;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0) {
            if (!S_ISSOCK(st.st_mode)) return false;
            ConnectStatus status;
            UniqueFd probe = ConnectUnixSocket(path, kProbeTimeoutMs, &status);
            if (status != ConnectStatus::NoListener) return false;  // live, or cannot tell
            if (::unlink(path.c_str()) != 0 && errno != ENOENT) return false;  // stale: ours to replace
        }
        UniqueFd socket = ListenUnixSocket(path, 16);
        if (!socket) return false;
        if (::lstat(path.c_str(), &st) != 0) return false;
        published->device = st.st_dev;
        published->inode = st.st_ino;
        published->listener = EndpointListener::Start(window, std::move(socket));
        if (!published->listener) {
            ::unlink(path.c_str());
            return false;
        }
    }

    bool taken = false;
    {
        PublishedTable& table = Table();
        std::lock_guard<std::mutex> hold(table.lock);
        for (const auto& [other, entry] : table.byWindow) taken = taken || entry->path == path || other == window;
        if (!taken) table.byWindow[window] = published;
    }
    if (taken) {
        // Another thread published this name or this window meanwhile; ours loses.
        published->listener->Stop();
        ::unlink(path.c_str());
        return false;
    }
    // The window may have been destroyed while its name was being made.
    if (!IsWindowAlive(window)) {
        UnpublishWindow(window);
        return false;
    }
    return true;
}

// Any thread but a listener's (table lock briefly). Stops the window's listener and removes its
// socket file when the file is still the one it bound. Nothing to do when it is not published.
void UnpublishWindow(WindowHandle window) {
    std::shared_ptr<Published> published;
    {
        PublishedTable& table = Table();
        std::lock_guard<std::mutex> hold(table.lock);
        const auto found = table.byWindow.find(window);
        if (found == table.byWindow.end()) return;
        published = std::move(found->second);
        table.byWindow.erase(found);
    }
    published->listener->Stop();
    struct stat st {};
    if (::lstat(published->path.c_str(), &st) == 0 && st.st_dev == published->device && st.st_ino == published->inode)
        ::unlink(published->path.c_str());
}

// Any thread. Contacts each candidate once to tell live endpoints from stale files.
std::optional<RemoteWindow> FindPublishedWindow(const std::string& className, const std::optional<std::string>& title) {
    const std::string folder = RuntimeFolder();
    if (folder.empty()) return std::nullopt;
    if (title) {
        const std::string path = folder + EndpointFileName(className, *title);
        if (path.size() > MaxUnixSocketPath() || !IsLive(path)) return std::nullopt;
        return RemoteWindow{path};
    }

    std::vector<RemoteWindow> all = FindPublishedWindows(className);
    if (all.empty()) return std::nullopt;
    return all.front();
}

std::vector<RemoteWindow> FindPublishedWindows(const std::string& className) {
    const std::string folder = RuntimeFolder();
    if (folder.empty()) return {};
    const std::string prefix = EndpointClassPrefix(className);
    const std::string suffix = kEndpointSuffix;
    std::vector<std::string> candidates;
    {
        std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
        if (!dir) return {};
        while (const dirent* entry = ::readdir(dir.get())) {
            const std::string name = entry->d_name;
            if (name.size() >= prefix.size() + suffix.size() && name.starts_with(prefix) && name.ends_with(suffix))
                candidates.push_back(folder + name);
        }
    }
    std::sort(candidates.begin(), candidates.end());
    std::vector<RemoteWindow> live;
    for (const std::string& path : candidates)
        if (path.size() <= MaxUnixSocketPath() && IsLive(path)) live.push_back(RemoteWindow{path});
    return live;
}

// Any thread; waits up to timeoutMs for the peer's window procedure.
std::optional<std::intptr_t> SendCopyData(const RemoteWindow& target, std::uint32_t code,
                                          std::span<const std::uint8_t> bytes, std::uint32_t timeoutMs) {
    return Transact(target, EndpointRequestKind::CopyData, code, bytes, timeoutMs);
}

// Any thread; waits up to timeoutMs for the peer's window procedure.
std::optional<std::int64_t> SendWindowMessage(const RemoteWindow& target, std::uint32_t message,
                                              std::uint64_t wParam, std::int64_t lParam,
                                              std::uint32_t timeoutMs) {
    const auto payload = EncodeWindowMessageArguments({wParam, lParam});
    const auto result = Transact(target, EndpointRequestKind::WindowMessage, message, payload, timeoutMs);
    if (!result) return std::nullopt;
    return static_cast<std::int64_t>(*result);
}

// Any thread. A thread of its own carries the request, so neither a slow peer nor one on the
// calling thread can hold the caller up; the thread ends with the request's time-out at the latest.
bool PostWindowMessage(const RemoteWindow& target, std::uint32_t message, std::uint64_t wParam,
                       std::int64_t lParam, std::uint32_t timeoutMs) {
    try {
        std::thread([target, message, wParam, lParam, timeoutMs] {
            SendWindowMessage(target, message, wParam, lParam, timeoutMs);
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

// Any thread; waits up to timeoutMs.
bool RequestActivate(const RemoteWindow& target, std::uint32_t timeoutMs) {
    return Transact(target, EndpointRequestKind::Activate, 0, {}, timeoutMs).has_value();
}

}  // namespace platform
