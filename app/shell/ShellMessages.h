#pragma once

#include <cstdint>

// The protocol between a host application and the player's shell window. The host publishes an
// endpoint of class kShellHostClass titled with the decimal number it passes after "/shellapp=";
// the shell window publishes kShellWindowClass (AppIdentity.h) with an empty title. Window
// messages travel over the endpoint transport (platform/Endpoints.h) with their full 64-bit
// results; the copy-data blocks are in CopyDataIds.h.

inline constexpr const char* kShellHostClass = "KELVARO_SHELL_HOST";

inline constexpr std::uint32_t WM_SHELLAPP = 0x8001;

// wParam of WM_SHELLAPP, host -> shell window (answered).
inline constexpr std::uint64_t SHELLAPP_PLAY = 0x10000001;
inline constexpr std::uint64_t SHELLAPP_PAUSE = 0x10000002;
inline constexpr std::uint64_t SHELLAPP_PREVIOUS = 0x10000003;
inline constexpr std::uint64_t SHELLAPP_NEXT = 0x10000004;
inline constexpr std::uint64_t SHELLAPP_GET_DURATION = 0x10000005;
inline constexpr std::uint64_t SHELLAPP_GET_POSITION = 0x10000006;
inline constexpr std::uint64_t SHELLAPP_GET_VOLUME = 0x10000007;
inline constexpr std::uint64_t SHELLAPP_SET_VOLUME = 0x10000008;
inline constexpr std::uint64_t SHELLAPP_GET_MUTE = 0x10000009;
inline constexpr std::uint64_t SHELLAPP_SET_MUTE = 0x1000000A;
inline constexpr std::uint64_t SHELLAPP_IS_PLAYING = 0x1000000B;
// Player -> host, posted: lParam this process's id.
inline constexpr std::uint64_t SHELLAPP_ATTACHED = 0x20000001;
// Player -> host, posted: lParam one of the reasons below.
inline constexpr std::uint64_t SHELLAPP_REFUSED = 0x20000002;
inline constexpr std::int64_t kShellRefusedOtherHost = 1;
inline constexpr std::int64_t kShellRefusedNoWindow = 2;
// Both ways: the answer is lParam + 1.
inline constexpr std::uint64_t SHELLAPP_PING = 0x30000001;

// The answer to a request that is refused (a volume out of range, a play request that does not
// parse). It travels as the 64-bit 2147483649, never as a negative 32-bit number.
inline constexpr std::int64_t kShellAppError = 0x80000001;

// The keep-alive: a ping every interval, answered within the time-out, or the host is gone.
inline constexpr std::uint64_t kShellPingIntervalMs = 5000;
inline constexpr std::uint32_t kShellPingTimeoutMs = 2000;
// How long a message to the host may take before it counts as not delivered.
inline constexpr std::uint32_t kShellHostSendTimeoutMs = 2000;
