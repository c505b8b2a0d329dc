#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/UniqueFd.h"

namespace platform {

// Unix domain stream sockets as the endpoints use them. Every descriptor is close-on-exec and
// non-blocking; waits use poll with a deadline on the real monotonic clock (never the test clock
// of NowMs), given as milliseconds from now. All functions may be called from any thread.

// The longest socket path the system accepts (bytes, without the terminating zero).
std::size_t MaxUnixSocketPath();

// Binds a new socket to path (which must not exist) and listens. Invalid on failure.
UniqueFd ListenUnixSocket(const std::string& path, int backlog);

enum class ConnectStatus { Connected, NoListener, Failed };

// Connects to path, retrying while the listener's backlog is full until timeoutMs has passed.
// NoListener when nothing listens there (no file, or a stale one).
UniqueFd ConnectUnixSocket(const std::string& path, std::uint32_t timeoutMs, ConnectStatus* status);

// The user id of the process at the other end (for a connected socket: the one that connected;
// for the client's end: the one that made the listening socket). Nothing when unknown.
std::optional<std::uint32_t> PeerUserId(int fd);
// True when the peer runs as our real user id.
bool IsPeerSameUser(int fd);
// Tests: replaces how the peer's user id is learnt (null: SO_PEERCRED again), so that a peer of
// another user can be played without a second account. Set while no endpoint is in use.
void SetPeerUserIdFunctionForTesting(std::optional<std::uint32_t> (*peerUserId)(int fd));

// A point in time on the monotonic clock, for spreading one time-out over several waits.
class Deadline {
public:
    explicit Deadline(std::uint32_t timeoutMs);
    // Milliseconds left, 0 once passed.
    int RemainingMs() const;

private:
    std::uint64_t endMs_;
};

enum class IoStatus { Done, Closed, TimedOut, Stopped, Failed };

// Reads exactly size bytes. Stopped as soon as stopFd (when >= 0) becomes readable.
IoStatus ReadExactly(int fd, void* buffer, std::size_t size, const Deadline& deadline, int stopFd = -1);
// Writes all of size bytes (never raises SIGPIPE).
IoStatus WriteAll(int fd, const void* buffer, std::size_t size, const Deadline& deadline);

// True when path names a socket (not following a final symbolic link).
bool IsSocketFile(const std::string& path);

}  // namespace platform
