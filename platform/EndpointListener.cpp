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
// Connections whose request is still being read at most; a new peer beyond that drops the oldest.
constexpr std::size_t kMaxOpenConnections = 16;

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
    } else if (request.header.kind == EndpointRequestKind::WindowMessage) {
        const WindowMessageArguments arguments =
            DecodeWindowMessageArguments(std::span<const std::uint8_t, kWindowMessagePayload>(
                request.payload.data(), kWindowMessagePayload));
        const RemoteMessageRecord record{request.header.code, arguments.wParam, arguments.lParam};
        result = SendMessage(window, WM_REMOTE_MESSAGE, 0, reinterpret_cast<std::intptr_t>(&record));
    } else {
        result = SendMessage(window, WM_ACTIVATE_REQUEST, 0, 0);
    }
    // A reply fits the empty socket buffer at once; a sender that gave up is simply gone.
    const EndpointFrameHeader reply = EncodeEndpointReply(static_cast<std::int64_t>(result));
    WriteAll(request.connection.Get(), reply.data(), reply.size(), Deadline(0));
}

}  // namespace

// One connection whose request is being read.
struct EndpointListener::Connection {
    UniqueFd fd;
    Deadline deadline{kRequestReadTimeoutMs};
    EndpointFrameHeader headerBytes{};
    std::size_t headerRead = 0;
    std::shared_ptr<PendingRequest> request;  // once the header is known
    std::size_t payloadRead = 0;
};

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
    std::vector<pollfd> fds;
    for (;;) {
        fds.clear();
        fds.push_back({stop_.Get(), POLLIN, 0});
        fds.push_back({listen_.Get(), POLLIN, 0});
        int waitMs = -1;
        for (const auto& connection : open_) {
            fds.push_back({connection->fd.Get(), POLLIN, 0});
            const int left = connection->deadline.RemainingMs();
            if (waitMs < 0 || left < waitMs) waitMs = left;
        }
        if (::poll(fds.data(), fds.size(), waitMs) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[0].revents & POLLIN) return;
        if (fds[1].revents & (POLLERR | POLLNVAL)) return;

        // Read from every connection that has something, then drop the finished and the late.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < open_.size(); ++i) {
            const bool ready = fds[i + 2].revents != 0;
            const bool goesOn = (!ready || ReadSome(*open_[i])) && open_[i]->deadline.RemainingMs() > 0;
            if (goesOn) open_[kept++] = std::move(open_[i]);
        }
        open_.resize(kept);

        if (fds[1].revents & POLLIN) AcceptWaiting();
    }
}

// The listener's thread: takes every peer waiting in the backlog.
void EndpointListener::AcceptWaiting() {
    for (;;) {
        UniqueFd fd(::accept4(listen_.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!fd) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            // Out of descriptors: give the process a moment rather than spin on the ready socket.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                pollfd stop = {stop_.Get(), POLLIN, 0};
                ::poll(&stop, 1, 50);
            }
            return;  // EAGAIN: the backlog is empty
        }
        // Only processes of our own user may reach the window; every refusal just closes.
        if (!IsPeerSameUser(fd.Get())) continue;
        if (inFlight_->load(std::memory_order_relaxed) >= kMaxRequestsInFlight) continue;
        // The oldest peer that has not finished its request makes room for the new one.
        if (open_.size() >= kMaxOpenConnections) open_.erase(open_.begin());
        auto connection = std::make_unique<Connection>();
        connection->fd = std::move(fd);
        // A request usually arrives with its connection: read it without another poll.
        if (ReadSome(*connection)) open_.push_back(std::move(connection));
    }
}

// The listener's thread. False once the connection is finished with: its request handed to the
// window's thread, or the connection closed, failed or sent something that is not a request.
bool EndpointListener::ReadSome(Connection& connection) {
    for (;;) {
        std::uint8_t* into;
        std::size_t want;
        if (!connection.request) {
            into = connection.headerBytes.data() + connection.headerRead;
            want = connection.headerBytes.size() - connection.headerRead;
        } else {
            into = connection.request->payload.data() + connection.payloadRead;
            want = connection.request->payload.size() - connection.payloadRead;
        }
        if (want != 0) {
            const ssize_t n = ::recv(connection.fd.Get(), into, want, MSG_DONTWAIT);
            if (n == 0) return false;
            if (n < 0) {
                if (errno == EINTR) continue;
                return errno == EAGAIN || errno == EWOULDBLOCK;
            }
            (connection.request ? connection.payloadRead : connection.headerRead) +=
                static_cast<std::size_t>(n);
            if (static_cast<std::size_t>(n) < want) continue;
        }
        if (!connection.request) {
            const auto header = DecodeEndpointRequest(connection.headerBytes);
            if (!header) return false;
            inFlight_->fetch_add(1, std::memory_order_relaxed);
            connection.request = std::make_shared<PendingRequest>();
            connection.request->inFlight = inFlight_;
            connection.request->header = *header;
            connection.request->payload.resize(header->length);
            continue;
        }
        // The whole request is here: the window's thread answers it.
        connection.request->connection = std::move(connection.fd);
        const WindowHandle window = window_;
        PostWindowCall(window,
                       [window, request = std::move(connection.request)] { Answer(window, *request); });
        return false;
    }
}

}  // namespace platform
