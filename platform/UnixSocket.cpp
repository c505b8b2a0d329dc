/*
 * Opens, connects and identifies the peers of local stream sockets, and moves exact byte counts
 * over them within a time limit. The sockets made here never block, so each operation is tried
 * first and only waits, in WaitFor, when the kernel says it would block. A Deadline fixes the end
 * time once, and every retry asks it what is left, so partial transfers and signals do not stretch
 * the total. Failures come back as invalid descriptors or status values rather than exceptions.
 */
#include "platform/UnixSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace platform {
namespace {

std::uint64_t MonotonicMs() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
    // A zero byte inside the path would end it early for the kernel and name a different file, so
    // such a path is refused.
    if (path.empty() || path.size() > MaxUnixSocketPath() || path.find('\0') != std::string::npos) return false;
    // Clearing everything first also supplies the terminating zero, as the copy below leaves it
    // out.
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

UniqueFd NewStreamSocket() { return UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)); }

// Waits for events on fd, or for stopFd to become readable. 1 ready, 0 timed out, -1 stopped,
// -2 failed.
int WaitFor(int fd, short events, const Deadline& deadline, int stopFd) {
    for (;;) {
        pollfd fds[2] = {{fd, events, 0}, {stopFd, POLLIN, 0}};
        // The time left is worked out anew each round, so a signal that interrupts poll does not
        // restart the wait. Without a stopFd only the first entry is passed.
        const int rc = ::poll(fds, stopFd >= 0 ? 2 : 1, deadline.RemainingMs());
        if (rc < 0) {
            if (errno == EINTR) continue;
            return -2;
        }
        if (rc == 0) return 0;
        // Tested before fd, so a stop request wins when both are ready at once.
        if (stopFd >= 0 && (fds[1].revents & POLLIN)) return -1;
        if (fds[0].revents & POLLNVAL) return -2;
        return 1;  // ready, or an error or hang-up that the next call reports
    }
}

}  // namespace

// One byte of the field is kept for the terminating zero: Linux has 108, which leaves 107.
std::size_t MaxUnixSocketPath() { return sizeof(sockaddr_un::sun_path) - 1; }

UniqueFd ListenUnixSocket(const std::string& path, int backlog) {
    sockaddr_un address;
    if (!FillAddress(path, address)) return {};
    UniqueFd fd = NewStreamSocket();
    if (!fd) return {};
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return {};
    // By now bind has created the socket file. It is removed on failure, or the next bind to the
    // same path would find it in use.
    if (::listen(fd.Get(), backlog) != 0) {
        ::unlink(path.c_str());
        return {};
    }
    return fd;
}

UniqueFd ConnectUnixSocket(const std::string& path, std::uint32_t timeoutMs, ConnectStatus* status) {
    ConnectStatus ignored;
    ConnectStatus& result = status ? *status : ignored;
    // Set up front so that every early return below reports a failure unless it says otherwise.
    result = ConnectStatus::Failed;
    sockaddr_un address;
    if (!FillAddress(path, address)) return {};
    UniqueFd fd = NewStreamSocket();
    if (!fd) return {};
    const Deadline deadline(timeoutMs);
    for (;;) {
        if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            result = ConnectStatus::Connected;
            return fd;
        }
        switch (errno) {
            case EINTR:
                continue;
            // ENOENT means there is no file at the path; ECONNREFUSED means a socket file is there
            // but nobody listens on it.
            case ECONNREFUSED:
            case ENOENT:
                result = ConnectStatus::NoListener;
                return {};
            case EAGAIN:
                // The listener's backlog is full: it is alive but busy.
                if (deadline.RemainingMs() == 0) return {};
                // A refused attempt leaves nothing pending that poll could wait for, so the retry
                // is timed. With a timeout of 0 a full backlog ends the call after the first
                // attempt.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            case EINPROGRESS: {
                // Becoming writable only says that the attempt has ended; SO_ERROR then tells
                // whether it succeeded.
                if (WaitFor(fd.Get(), POLLOUT, deadline, -1) != 1) return {};
                int error = 0;
                socklen_t length = sizeof error;
                if (::getsockopt(fd.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) return {};
                if (error == ECONNREFUSED) result = ConnectStatus::NoListener;
                if (error != 0) return {};
                result = ConnectStatus::Connected;
                return fd;
            }
            default:
                return {};
        }
    }
}

std::optional<std::uint32_t> PeerUserId(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials)
        return std::nullopt;
    return static_cast<std::uint32_t>(credentials.uid);
}

namespace {
// Set only by tests, before any endpoint is in use.
std::atomic<std::optional<std::uint32_t> (*)(int)> gPeerUserIdForTesting{nullptr};
}  // namespace

void SetPeerUserIdFunctionForTesting(std::optional<std::uint32_t> (*peerUserId)(int fd)) {
    gPeerUserIdForTesting.store(peerUserId);
}

bool IsPeerSameUser(int fd) {
    // Loaded once, so the pointer tested is the pointer called.
    const auto injected = gPeerUserIdForTesting.load();
    const auto uid = injected ? injected(fd) : PeerUserId(fd);
    // A peer whose user id cannot be learnt counts as another user.
    return uid && *uid == static_cast<std::uint32_t>(::getuid());
}

// The sum is made in 64 bits, so even the largest timeout does not wrap.
Deadline::Deadline(std::uint32_t timeoutMs) : endMs_(MonotonicMs() + timeoutMs) {}

int Deadline::RemainingMs() const {
    const std::uint64_t now = MonotonicMs();
    if (now >= endMs_) return 0;
    const std::uint64_t left = endMs_ - now;
    // Capped to fit poll's int: 3000000000 ms left gives 2147483647. Converted directly it would
    // turn negative, which poll takes as waiting forever.
    return left > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(left);
}

// Bytes already queued are taken without looking at the deadline or stopFd; both count only once a
// read would block. A size of 0 gives Done without touching fd.
IoStatus ReadExactly(int fd, void* buffer, std::size_t size, const Deadline& deadline, int stopFd) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::recv(fd, bytes + done, size - done, MSG_DONTWAIT);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        // The peer closed before all bytes came, as when 3 of 8 have arrived. Those 3 are in the
        // buffer, but their number is not reported, so the contents should be treated as
        // incomplete.
        if (n == 0) return IoStatus::Closed;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return IoStatus::Failed;
        const int ready = WaitFor(fd, POLLIN, deadline, stopFd);
        if (ready == 0) return IoStatus::TimedOut;
        if (ready == -1) return IoStatus::Stopped;
        if (ready < 0) return IoStatus::Failed;
    }
    return IoStatus::Done;
}

IoStatus WriteAll(int fd, const void* buffer, std::size_t size, const Deadline& deadline) {
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        // May take only part of the data; done then moves the start forward for the next round.
        // MSG_NOSIGNAL turns a vanished reader into EPIPE, reported below as Closed.
        const ssize_t n = ::send(fd, bytes + done, size - done, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return errno == EPIPE ? IoStatus::Closed : IoStatus::Failed;
        // No stopFd is given, so a negative result here can only be a failed wait.
        const int ready = WaitFor(fd, POLLOUT, deadline, -1);
        if (ready == 0) return IoStatus::TimedOut;
        if (ready < 0) return IoStatus::Failed;
    }
    return IoStatus::Done;
}

bool IsSocketFile(const std::string& path) {
    struct stat st {};
    // A path that cannot be examined, such as a missing one, gives false as well.
    return ::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace platform
