#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "platform/Messages.h"
#include "platform/UniqueFd.h"

namespace platform {

// The listening side of one published window: a thread that accepts peers on the window's
// socket, refuses those of another user, reads one request from each (with a read time-out) and
// hands it to the window's thread, which runs the window procedure and writes the reply.
// The thread never waits for the window's thread, so stopping it from there cannot deadlock.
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
    void Run();
    void Serve(UniqueFd connection);

    WindowHandle window_;
    UniqueFd listen_;
    UniqueFd stop_;  // an eventfd, readable once Stop was called
    // Requests handed to the window's thread and not yet answered or dropped.
    std::shared_ptr<std::atomic<int>> inFlight_;
    std::thread thread_;
};

}  // namespace platform
