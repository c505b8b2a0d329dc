#include "platform/EndpointListener.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <vector>

#include "platform/EndpointWire.h"
#include "platform/UnixSocket.h"
#include "platform/WindowCalls.h"

namespace platform {
namespace {

// How long a peer may take to send its whole request once connected.
constexpr std::uint32_t kRequestReadTimeoutMs = 5000;
// Requests waiting for the window's thread at most; peers beyond that are turned away.
constexpr int kMaxRequestsInFlight = 32;

// One accepted request, waiting to be run on the window's thread. Dropping it unanswered closes
// the connection, which the sender sees as "nothing".
struct PendingRequest {
    UniqueFd connection;
    EndpointRequestHeader header;
    std::vector<std::uint8_t> payload;
    std::shared_ptr<std::atomic<int>> inFlight;

    ~PendingRequest() { inFlight->fetch_sub(1, std::memory_order_relaxed); }
};

// The window's thread: runs the procedure and writes its result back.
void Answer(WindowHandle window, PendingRequest& request) {
    std::intptr_t result;
    if (request.header.kind == EndpointRequestKind::CopyData) {
        const CopyDataRecord record{request.header.code, request.payload.data(), request.payload.size()};
        result = SendMessage(window, WM_COPYDATA, 0, reinterpret_cast<std::intptr_t>(&record));
    } else {
        result = SendMessage(window, WM_ACTIVATE_REQUEST, 0, 0);
    }
    // A reply fits the empty socket buffer at once; a sender that gave up is simply gone.
    const EndpointFrameHeader reply = EncodeEndpointReply(static_cast<std::int64_t>(result));
    WriteAll(request.connection.Get(), reply.data(), reply.size(), Deadline(0));
}

}  // namespace

EndpointListener::EndpointListener(WindowHandle window, UniqueFd listenSocket, UniqueFd stopEvent)
    : window_(window),
      listen_(std::move(listenSocket)),
      stop_(std::move(stopEvent)),
      inFlight_(std::make_shared<std::atomic<int>>(0)) {}

std::unique_ptr<EndpointListener> EndpointListener::Start(WindowHandle window, UniqueFd listenSocket) {
    UniqueFd stopEvent(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!stopEvent || !listenSocket) return nullptr;
    std::unique_ptr<EndpointListener> listener(
        new EndpointListener(window, std::move(listenSocket), std::move(stopEvent)));
    try {
        listener->thread_ = std::thread([raw = listener.get()] { raw->Run(); });
    } catch (const std::system_error&) {
        return nullptr;
    }
    return listener;
}

EndpointListener::~EndpointListener() { Stop(); }

void EndpointListener::Stop() {
    if (!thread_.joinable()) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(stop_.Get(), &one, sizeof one);
    thread_.join();
}

// The listener's thread.
void EndpointListener::Run() {
    for (;;) {
        pollfd fds[2] = {{listen_.Get(), POLLIN, 0}, {stop_.Get(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents & POLLIN) return;
        if (!(fds[0].revents & POLLIN)) {
            if (fds[0].revents & (POLLERR | POLLNVAL)) return;
            continue;
        }
        UniqueFd connection(::accept4(listen_.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!connection) {
            // Out of descriptors: give the process a moment rather than spin on the ready socket.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                pollfd stop = {stop_.Get(), POLLIN, 0};
                if (::poll(&stop, 1, 50) > 0) return;
            }
            continue;
        }
        Serve(std::move(connection));
    }
}

// The listener's thread. Every refusal just closes the connection.
void EndpointListener::Serve(UniqueFd connection) {
    // Only processes of our own user may reach the window.
    if (!IsPeerSameUser(connection.Get())) return;
    if (inFlight_->load(std::memory_order_relaxed) >= kMaxRequestsInFlight) return;

    const Deadline deadline(kRequestReadTimeoutMs);
    EndpointFrameHeader headerBytes;
    if (ReadExactly(connection.Get(), headerBytes.data(), headerBytes.size(), deadline, stop_.Get()) != IoStatus::Done)
        return;
    const auto header = DecodeEndpointRequest(headerBytes);
    if (!header) return;

    inFlight_->fetch_add(1, std::memory_order_relaxed);
    auto request = std::make_shared<PendingRequest>();
    request->inFlight = inFlight_;
    request->header = *header;
    request->payload.resize(header->length);
    if (header->length != 0 && ReadExactly(connection.Get(), request->payload.data(), request->payload.size(), deadline,
                                           stop_.Get()) != IoStatus::Done)
        return;
    request->connection = std::move(connection);

    const WindowHandle window = window_;
    PostWindowCall(window, [window, request] { Answer(window, *request); });
}

}  // namespace platform
