#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/Messages.h"

namespace platform {

// Named endpoints: how one process of this user finds another's window by class and title and
// hands it data, the way WM_COPYDATA does between windows. Backed by Unix domain sockets in
// RuntimeFolder(), one per published window, named from the class and the title (any text is
// fine; see EndpointNames.h); both ends check that the peer runs as the same user (SO_PEERCRED).

// Makes a message window reachable under (className, title). A listening thread accepts peers,
// checks their user, and hands each request to the window's thread, where the window procedure
// receives WM_COPYDATA (wParam 0, lParam a CopyDataRecord*) or WM_ACTIVATE_REQUEST (wParam and
// lParam 0) the next time that thread pumps; its result is the answer. A socket file of that name
// that nobody listens on any more is replaced. True when the window already has that name.
// False when the window is gone, the name is taken by a live endpoint, or the socket cannot be
// made. A window has one name at a time: publishing it again withdraws the old name. Any thread.
bool PublishWindow(WindowHandle window, const std::string& className, const std::string& title);
// Withdraws the window's name: stops its listener and removes its socket file. Requests already
// accepted are still answered. Destroying the window does this too. Any thread.
void UnpublishWindow(WindowHandle window);

// A published window of some process (possibly this one).
struct RemoteWindow {
    std::string socketPath;
};

// The live endpoint with that class and title; with no title, one of that class with any title
// (the first by file name). Stale sockets (nobody listening) are skipped. Any thread.
std::optional<RemoteWindow> FindPublishedWindow(const std::string& className,
                                                const std::optional<std::string>& title = std::nullopt);

// Every live endpoint of that class, whatever its title, by file name. Any thread.
std::vector<RemoteWindow> FindPublishedWindows(const std::string& className);

// Requests carry at most this many bytes; a bigger one is refused without being sent.
inline constexpr std::size_t kMaxCopyDataSize = 1u << 20;

// Synchronous copy-data send: the remote window procedure receives WM_COPYDATA with a
// CopyDataRecord {code, bytes}; its result comes back. Nothing when the peer is gone, is another
// user, does not answer within timeoutMs, or bytes is larger than kMaxCopyDataSize. A window of the
// calling thread is called directly (no time-out applies). Any thread.
std::optional<std::intptr_t> SendCopyData(const RemoteWindow& target, std::uint32_t code,
                                          std::span<const std::uint8_t> bytes, std::uint32_t timeoutMs = 10000);

// Synchronous window message: the remote window procedure receives WM_REMOTE_MESSAGE with a
// RemoteMessageRecord {message, wParam, lParam}; its result comes back as the full 64 bits. Nothing
// as for SendCopyData. Any thread.
std::optional<std::int64_t> SendWindowMessage(const RemoteWindow& target, std::uint32_t message,
                                              std::uint64_t wParam, std::int64_t lParam,
                                              std::uint32_t timeoutMs);
// The same request, sent from a thread of its own and its answer ignored, so that the caller never
// waits. False when no thread could be made for it. Any thread.
bool PostWindowMessage(const RemoteWindow& target, std::uint32_t message, std::uint64_t wParam,
                       std::int64_t lParam, std::uint32_t timeoutMs);

// Asks the remote window to come to the front (WM_ACTIVATE_REQUEST there). False when not
// delivered. Any thread.
bool RequestActivate(const RemoteWindow& target, std::uint32_t timeoutMs = 10000);

}  // namespace platform
