/*
 * Packs endpoint requests, window message arguments and replies into fixed 16-byte blocks and
 * unpacks them again. Every number passes through Put32 and Get32, so host byte order and struct
 * padding never reach the wire. Decoding a request also validates it, and its length tells the
 * receiver how much payload follows. Nothing here keeps state, so calls need no lock.
 */
#include "platform/EndpointWire.h"

namespace platform {
namespace {

constexpr std::uint32_t kRequestMagic = 0x51564C4B;  // "KLVQ"
constexpr std::uint32_t kReplyMagic = 0x41564C4B;    // "KLVA"

// Lowest byte first: 0x51564C4B is stored as 4B 4C 56 51, which reads "KLVQ".
void Put32(std::uint8_t* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t Get32(const std::uint8_t* in) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    return value;
}

}  // namespace

EndpointFrameHeader EncodeEndpointRequest(const EndpointRequestHeader& header) {
    EndpointFrameHeader out{};
    Put32(&out[0], kRequestMagic);
    Put32(&out[4], static_cast<std::uint32_t>(header.kind));
    Put32(&out[8], header.code);
    Put32(&out[12], header.length);
    return out;
}

std::optional<EndpointRequestHeader> DecodeEndpointRequest(std::span<const std::uint8_t, kEndpointHeaderSize> bytes) {
    if (Get32(&bytes[0]) != kRequestMagic) return std::nullopt;
    const std::uint32_t kind = Get32(&bytes[4]);
    EndpointRequestHeader header;
    header.code = Get32(&bytes[8]);
    header.length = Get32(&bytes[12]);
    // Checked for each kind, so callers can size a buffer from length; exactly kMaxEndpointPayload
    // still passes.
    if (header.length > kMaxEndpointPayload) return std::nullopt;
    // The raw number is compared before it becomes an enum, so header.kind only ever holds a named
    // value. Activate with length 1, or a window message with length 15, falls through to the
    // refusal.
    if (kind == static_cast<std::uint32_t>(EndpointRequestKind::CopyData)) {
        header.kind = EndpointRequestKind::CopyData;
    } else if (kind == static_cast<std::uint32_t>(EndpointRequestKind::Activate) && header.length == 0) {
        header.kind = EndpointRequestKind::Activate;
    } else if (kind == static_cast<std::uint32_t>(EndpointRequestKind::WindowMessage) &&
               header.length == kWindowMessagePayload) {
        header.kind = EndpointRequestKind::WindowMessage;
    } else {
        return std::nullopt;
    }
    return header;
}

std::array<std::uint8_t, kWindowMessagePayload> EncodeWindowMessageArguments(
    const WindowMessageArguments& arguments) {
    std::array<std::uint8_t, kWindowMessagePayload> out{};
    // Unsigned, so the split keeps the bit pattern: -1 becomes two words of 0xFFFFFFFF, and
    // decoding casts them back to -1.
    const auto lParam = static_cast<std::uint64_t>(arguments.lParam);
    Put32(&out[0], static_cast<std::uint32_t>(arguments.wParam));
    Put32(&out[4], static_cast<std::uint32_t>(arguments.wParam >> 32));
    Put32(&out[8], static_cast<std::uint32_t>(lParam));
    Put32(&out[12], static_cast<std::uint32_t>(lParam >> 32));
    return out;
}

WindowMessageArguments DecodeWindowMessageArguments(
    std::span<const std::uint8_t, kWindowMessagePayload> bytes) {
    WindowMessageArguments arguments;
    // The high word is widened first, because shifting a 32-bit value by 32 is undefined.
    arguments.wParam = Get32(&bytes[0]) | (static_cast<std::uint64_t>(Get32(&bytes[4])) << 32);
    arguments.lParam =
        static_cast<std::int64_t>(Get32(&bytes[8]) | (static_cast<std::uint64_t>(Get32(&bytes[12])) << 32));
    return arguments;
}

EndpointFrameHeader EncodeEndpointReply(std::int64_t result) {
    EndpointFrameHeader out{};
    const auto value = static_cast<std::uint64_t>(result);
    Put32(&out[0], kReplyMagic);
    Put32(&out[4], 0);
    Put32(&out[8], static_cast<std::uint32_t>(value));
    Put32(&out[12], static_cast<std::uint32_t>(value >> 32));
    return out;
}

std::optional<std::int64_t> DecodeEndpointReply(std::span<const std::uint8_t, kEndpointHeaderSize> bytes) {
    // A nonzero status yields nothing, which keeps a failed delivery distinct from a procedure
    // that returned 0.
    if (Get32(&bytes[0]) != kReplyMagic || Get32(&bytes[4]) != 0) return std::nullopt;
    const std::uint64_t value = Get32(&bytes[8]) | (static_cast<std::uint64_t>(Get32(&bytes[12])) << 32);
    return static_cast<std::int64_t>(value);
}

}  // namespace platform
