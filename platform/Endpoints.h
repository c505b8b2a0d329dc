#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/Messages.h"

namespace platform {

// Named endpoints: how one process of this user finds another's window by class and title and
// hands it data, the way WM_COPYDATA does between windows. Backed by Unix domain sockets in
// RuntimeFolder(); both ends check that the peer runs as the same user (SO_PEERCRED).

// Makes a message window reachable under (className, title). A listening thread accepts peers,
// checks their user, and delivers each request to the window's thread as WM_COPYDATA or
// WM_ACTIVATE_REQUEST, answering with the window procedure's result. False when the name is
// taken by a live endpoint or the socket cannot be made.
bool PublishWindow(WindowHandle window, const std::string& className, const std::string& title);
void UnpublishWindow(WindowHandle window);

// A published window of some process (possibly this one).
struct RemoteWindow {
    std::string socketPath;
};

// The live endpoint with that class and title; with no title, any title of that class.
// Stale sockets (nobody listening) are not reported.
std::optional<RemoteWindow> FindPublishedWindow(const std::string& className,
                                                const std::optional<std::string>& title = std::nullopt);

// Synchronous copy-data send: the remote window procedure receives WM_COPYDATA with a
// CopyDataRecord {code, bytes}; its result comes back. Nothing when the peer is gone, is another
// user, or does not answer within timeoutMs.
std::optional<std::intptr_t> SendCopyData(const RemoteWindow& target, std::uint32_t code,
                                          std::span<const std::uint8_t> bytes, std::uint32_t timeoutMs = 10000);

// Asks the remote window to come to the front (WM_ACTIVATE_REQUEST there). False when not delivered.
bool RequestActivate(const RemoteWindow& target, std::uint32_t timeoutMs = 10000);

}  // namespace platform
