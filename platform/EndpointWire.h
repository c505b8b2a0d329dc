#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace platform {

// The frames the named endpoints exchange over their sockets. All numbers are little-endian.
//
// Request, 16 bytes then `length` payload bytes:
//   u32 magic "KLVQ", u32 kind (1 copy data, 2 activate, 3 window message), u32 code, u32 length
// A window message carries the message number as its code and 16 payload bytes: u64 wParam,
// i64 lParam.
// Reply, 16 bytes:
//   u32 magic "KLVA", u32 status (0 delivered), i64 result of the window procedure
//
// One request and one reply per connection. A payload above kMaxEndpointPayload is refused
// before anything is read or allocated for it; activate requests carry no payload, window messages
// exactly kWindowMessagePayload bytes.

inline constexpr std::size_t kMaxEndpointPayload = 1u << 20;  // kMaxCopyDataSize
inline constexpr std::size_t kEndpointHeaderSize = 16;
inline constexpr std::size_t kWindowMessagePayload = 16;

enum class EndpointRequestKind : std::uint32_t { CopyData = 1, Activate = 2, WindowMessage = 3 };

struct EndpointRequestHeader {
    EndpointRequestKind kind = EndpointRequestKind::CopyData;
    std::uint32_t code = 0;
    std::uint32_t length = 0;
};

using EndpointFrameHeader = std::array<std::uint8_t, kEndpointHeaderSize>;

EndpointFrameHeader EncodeEndpointRequest(const EndpointRequestHeader& header);
// Nothing when the bytes are not a valid request header (magic, kind, length cap).
std::optional<EndpointRequestHeader> DecodeEndpointRequest(std::span<const std::uint8_t, kEndpointHeaderSize> bytes);

struct WindowMessageArguments {
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
};
std::array<std::uint8_t, kWindowMessagePayload> EncodeWindowMessageArguments(
    const WindowMessageArguments& arguments);
WindowMessageArguments DecodeWindowMessageArguments(
    std::span<const std::uint8_t, kWindowMessagePayload> bytes);

EndpointFrameHeader EncodeEndpointReply(std::int64_t result);
// The procedure's result; nothing when the bytes are not a valid reply.
std::optional<std::int64_t> DecodeEndpointReply(std::span<const std::uint8_t, kEndpointHeaderSize> bytes);

}  // namespace platform
