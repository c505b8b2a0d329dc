/*
 * Holds the attachment to a single host in one static state: its number, its endpoint and the time
 * of its last good answer. AttachShellHost fills in number and endpoint together, and
 * ForgetShellHost clears both. PingShellHost keeps the attachment alive and ends it at the first
 * failed answer, so the code that runs the loop has to call it regularly.
 */
#include "app/shell/ShellHost.h"

#include <random>
#include <string>

#include "app/shell/ShellMessages.h"
#include "app/shell/ShellWindow.h"
#include "core/util/Log.h"
#include "platform/Application.h"
#include "platform/Clock.h"

namespace {

// UI thread only.
struct HostState {
    std::uint64_t host = 0;  // 0: none
    std::optional<platform::RemoteWindow> window;
    bool pingClockStarted = false;
    std::uint64_t lastGoodMs = 0;
    std::mt19937 random{std::random_device{}()};
};

HostState& State() {
    static HostState state;
    return state;
}

std::optional<platform::RemoteWindow> FindHost(std::uint64_t host) {
    return platform::FindPublishedWindow(kShellHostClass, std::to_string(host));
}

// The outcome is not reported; a host that has gone is noticed by the next ping.
void Post(const platform::RemoteWindow& host, std::uint64_t wParam, std::int64_t lParam) {
    platform::PostWindowMessage(host, WM_SHELLAPP, wParam, lParam, kShellHostSendTimeoutMs);
}

}  // namespace

bool IsShellHostAttached() { return State().host != 0; }

std::optional<platform::RemoteWindow> ShellHostWindow() {
    if (!IsShellHostAttached()) return std::nullopt;
    return State().window;
}

std::optional<std::uint64_t> ParseShellHostNumber(std::u16string_view argument) {
    constexpr std::size_t kSwitchLength = 10;  // "/shellapp="
    // At least one character must follow the switch. The prefix itself is not compared here, so
    // callers check it first.
    if (argument.size() <= kSwitchLength) return std::nullopt;
    std::uint64_t value = 0;
    for (char16_t c : argument.substr(kSwitchLength)) {
        if (c < u'0' || c > u'9') return std::nullopt;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - u'0');
        // Tested before multiplying, so value never wraps. 18446744073709551615 still passes; with
        // a last digit of 6 it is refused.
        if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    // Zero stands for "no host" in the state, so it cannot be a host's number.
    if (value == 0) return std::nullopt;
    return value;
}

void AttachShellHost(std::uint64_t host) {
    HostState& state = State();
    // Looked up first, because even a refusal needs an endpoint to go to.
    const auto window = FindHost(host);
    if (!window) {
        LogLine("the host application %llu has no endpoint of its own; the player does not attach to it",
                static_cast<unsigned long long>(host));
        return;
    }
    // The same host may ask again: its endpoint is renewed and it is told once more that it is
    // attached.
    if (state.host != 0 && state.host != host) {
        Post(*window, SHELLAPP_REFUSED, kShellRefusedOtherHost);
        return;
    }
    state.host = host;
    state.window = window;
    if (ShellWindow() == platform::kNoWindow && !CreateShellWindow()) {
        // Undoes the attachment made above. The local window still holds the endpoint for the
        // refusal.
        state.host = 0;
        state.window.reset();
        Post(*window, SHELLAPP_REFUSED, kShellRefusedNoWindow);
        return;
    }
    Post(*window, SHELLAPP_ATTACHED, platform::CurrentProcessId());
}

void ForgetShellHost() {
    HostState& state = State();
    state.host = 0;
    state.window.reset();
}

void RestartShellPingClock() {
    HostState& state = State();
    state.pingClockStarted = true;
    state.lastGoodMs = platform::NowMs();
}

void PingShellHost() {
    HostState& state = State();
    if (!state.pingClockStarted) RestartShellPingClock();
    // With the last good answer at 10000, passes up to 14999 do nothing and the one at 15000
    // pings.
    if (platform::NowMs() - state.lastGoodMs < kShellPingIntervalMs) return;
    if (state.host != 0 && state.window) {
        // Thirty bits, so that the expected value + 1 fits even a signed 32-bit answer.
        const std::int64_t value = static_cast<std::int64_t>(state.random() & 0x3FFFFFFFu);
        const auto answer = platform::SendWindowMessage(*state.window, WM_SHELLAPP, SHELLAPP_PING, value,
                                                        kShellPingTimeoutMs);
        if (answer && *answer == value + 1) {
            // The interval counts from the answer, not from the sending.
            state.lastGoodMs = platform::NowMs();
            return;
        }
        LogLine("the host application did not answer the keep-alive; the background playback ends");
    }
    ForgetShellHost();
}
