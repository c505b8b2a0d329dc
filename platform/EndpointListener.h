#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/Messages.h"
#include "platform/UniqueFd.h"

namespace platform {

// The listening side of one published window: a thread that accepts peers on the window's
// socket, refuses those of another user, reads one request from each and hands it to the
// window's thread, which runs the window procedure and writes the reply. All open connections
// are read side by side (one poll over all of them), each with its own read time-out, and a cap
// on them drops the oldest unfinished one, so peers that connect and send nothing cannot hold
// back the others. The thread never waits for the window's thread, so stopping it from there
// cannot deadlock.
class EndpointListener {
public:
    // Takes a listening socket and starts the thread. Nothing when no thread can be made.
    static std::unique_ptr<EndpointListener> Start(WindowHandle window, UniqueFd listenSocket);
    ~EndpointListener();
    EndpointListener(const EndpointListener&) = delete;
    EndpointListener& operator=(const EndpointListener&) = delete;

    // Wakes the thread and waits for it to end; requests it already handed over are still
    // answered when the window's thread gets to them. Any thread but the listener's own.
    void Stop();

private:
    EndpointListener(WindowHandle window, UniqueFd listenSocket, UniqueFd stopEvent);
    struct Connection;

    void Run();
    void AcceptWaiting();
    // Reads what the peer has sent; false once the connection is finished with (handed over or
    // refused).
    bool ReadSome(Connection& connection);

    WindowHandle window_;
    UniqueFd listen_;
    UniqueFd stop_;  // an eventfd, readable once Stop was called
    // Requests handed to the window's thread and not yet answered or dropped.
    std::shared_ptr<std::atomic<int>> inFlight_;
    // Connections whose request is still being read, oldest first. Listener's thread only.
    std::vector<std::unique_ptr<Connection>> open_;
    std::thread thread_;
};

}  // namespace platform
