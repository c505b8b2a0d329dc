#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// Milliseconds of a monotonic clock; only differences mean anything. Any thread.
std::uint64_t NowMs();

// The low 32 bits of NowMs, for the few places where a file or the wire stores a 32-bit tick.
// Compare two such ticks by their signed difference.
inline std::uint32_t TickCount32() { return static_cast<std::uint32_t>(NowMs()); }

void SleepMs(std::uint32_t ms);

// Tests: replaces the clock behind NowMs (timers, time-outs measured with NowMs) with the given
// function, which must be callable from any thread and must not call NowMs itself. An empty
// function restores the real clock. SleepMs still sleeps for real.
void SetClockForTesting(std::function<std::uint64_t()> clock);
// Whether a test clock stands behind NowMs. Any thread.
bool IsClockForTesting();

}  // namespace platform
