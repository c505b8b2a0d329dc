// The other process of the endpoint tests.
//   EndpointPeer publish CLASS TITLE COUNT [--no-pump]
//       publishes a message window, prints "ready", answers COUNT requests and exits 0. For each
//       it prints "copydata CODE SIZE HASH HEX" (HEX of the first 64 bytes) or "activate". Its
//       answer to a copy-data request is (CODE << 32) | SIZE, to an activation 7. With --no-pump
//       it never pumps, so nothing is ever answered.
//   EndpointPeer send CLASS TITLE|- CODE HEX
//       finds the window (- for any title) and sends it the bytes; prints "result N",
//       "not-found" (exit 3) or "no-answer" (exit 4).
//   EndpointPeer raw-as-user UID SOCKET CODE HEX
//       drops to the user id, connects to the socket and writes a copy-data request without any
//       check of its own; prints "reply N" (exit 0), "refused" (exit 6) or "cannot-drop" (exit 5).
#include <grp.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/EndpointWire.h"
#include "platform/Endpoints.h"
#include "platform/Messages.h"
#include "platform/UnixSocket.h"

namespace {

std::uint64_t Fnv64(const std::uint8_t* data, std::size_t size) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= data[i];
        hash *= 0x100000001B3ull;
    }
    return hash;
}

std::vector<std::uint8_t> FromHex(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

int Publish(const std::string& className, const std::string& title, int count, bool pump) {
    int handled = 0;
    const platform::WindowHandle window = platform::CreateMessageWindow(
        [&handled](platform::WindowHandle, std::uint32_t message, std::uintptr_t, std::intptr_t lParam) -> std::intptr_t {
            if (message == platform::WM_COPYDATA) {
                const auto* record = reinterpret_cast<const platform::CopyDataRecord*>(lParam);
                const auto* bytes = static_cast<const std::uint8_t*>(record->data);
                std::printf("copydata %u %zu %016llx ", record->code, record->size,
                            static_cast<unsigned long long>(Fnv64(bytes, record->size)));
                for (std::size_t i = 0; i < record->size && i < 64; ++i) std::printf("%02x", bytes[i]);
                std::printf("\n");
                std::fflush(stdout);
                ++handled;
                return static_cast<std::intptr_t>((static_cast<std::uint64_t>(record->code) << 32) | record->size);
            }
            if (message == platform::WM_ACTIVATE_REQUEST) {
                std::printf("activate\n");
                std::fflush(stdout);
                ++handled;
                return 7;
            }
            return 0;
        });
    if (!platform::PublishWindow(window, className, title)) {
        std::printf("publish-failed\n");
        return 2;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    while (handled < count) {
        if (pump) platform::PumpMessages();
        platform::SleepMs(1);
    }
    platform::DestroyMessageWindow(window);
    return 0;
}

int Send(const std::string& className, const std::string& title, std::uint32_t code, const std::string& hex) {
    const auto target = platform::FindPublishedWindow(className, title == "-" ? std::nullopt : std::optional(title));
    if (!target) {
        std::printf("not-found\n");
        return 3;
    }
    const auto bytes = FromHex(hex);
    const auto result = platform::SendCopyData(*target, code, bytes);
    if (!result) {
        std::printf("no-answer\n");
        return 4;
    }
    std::printf("result %lld\n", static_cast<long long>(*result));
    return 0;
}

int RawAsUser(unsigned uid, const std::string& socketPath, std::uint32_t code, const std::string& hex) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0 || ::getuid() != uid) {
        std::printf("cannot-drop\n");
        return 5;
    }
    platform::ConnectStatus status;
    platform::UniqueFd connection = platform::ConnectUnixSocket(socketPath, 5000, &status);
    if (status != platform::ConnectStatus::Connected) {
        std::printf("cannot-connect\n");
        return 7;
    }
    const auto bytes = FromHex(hex);
    const auto header = platform::EncodeEndpointRequest(
        {platform::EndpointRequestKind::CopyData, code, static_cast<std::uint32_t>(bytes.size())});
    const platform::Deadline deadline(5000);
    platform::WriteAll(connection.Get(), header.data(), header.size(), deadline);
    platform::WriteAll(connection.Get(), bytes.data(), bytes.size(), deadline);
    platform::EndpointFrameHeader reply;
    if (platform::ReadExactly(connection.Get(), reply.data(), reply.size(), deadline) == platform::IoStatus::Done) {
        if (const auto result = platform::DecodeEndpointReply(reply)) {
            std::printf("reply %lld\n", static_cast<long long>(*result));
            return 0;
        }
    }
    std::printf("refused\n");
    return 6;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 4 && args[0] == "publish")
        return Publish(args[1], args[2], std::stoi(args[3]), !(args.size() >= 5 && args[4] == "--no-pump"));
    if (args.size() >= 5 && args[0] == "send")
        return Send(args[1], args[2], static_cast<std::uint32_t>(std::stoul(args[3])), args[4]);
    if (args.size() >= 5 && args[0] == "raw-as-user")
        return RawAsUser(static_cast<unsigned>(std::stoul(args[1])), args[2],
                         static_cast<std::uint32_t>(std::stoul(args[3])), args[4]);
    std::fprintf(stderr, "usage: see the top of EndpointPeer.cpp\n");
    return 2;
}
