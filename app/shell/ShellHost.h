#pragma once

#include <cstdint>
#include <optional>

#include "platform/Endpoints.h"

// The host application the player serves in the background: at most one at a time, known by the
// number it passed after "/shellapp=" and reached through its endpoint. UI thread.

bool IsShellHostAttached();
// The attached host's endpoint; nothing while no host is attached.
std::optional<platform::RemoteWindow> ShellHostWindow();

// The decimal number after the ten characters of "/shellapp="; nothing for 0, for no digits,
// for anything after the digits, and for a number that does not fit 64 bits.
std::optional<std::uint64_t> ParseShellHostNumber(std::u16string_view argument);

// With no host attached, or this same one: remembers it (its endpoint must answer), makes the
// shell window when there is none and posts SHELLAPP_ATTACHED with this process's id; when the
// window cannot be made, forgets the host again and posts SHELLAPP_REFUSED (2). Another host
// while one is attached gets SHELLAPP_REFUSED (1) and the first stays. A host without an
// endpoint is not attached.
void AttachShellHost(std::uint64_t host);
// The background run ends at the next pass of its loop.
void ForgetShellHost();

// The keep-alive, once per pass of the background run's loop: every kShellPingIntervalMs (on
// platform::NowMs) the host is sent SHELLAPP_PING with a random value below 2^30 and must answer
// it plus one within kShellPingTimeoutMs; no answer, a wrong one or no host forgets the host.
void PingShellHost();
// The next interval starts now (the start of the background run).
void RestartShellPingClock();
