#pragma once

#include <cstdint>

namespace platform {

// Milliseconds of a monotonic clock; only differences mean anything.
std::uint64_t NowMs();

// The low 32 bits of NowMs, for the few places where a file or the wire stores a 32-bit tick.
// Compare two such ticks by their signed difference.
inline std::uint32_t TickCount32() { return static_cast<std::uint32_t>(NowMs()); }

void SleepMs(std::uint32_t ms);

}  // namespace platform
