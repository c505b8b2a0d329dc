#pragma once

#include <chrono>
#include <cstdint>

// Whole seconds from 1970-01-01 00:00 UTC to the instant, kept in 32 bits (unsigned, so it lasts
// until 2106); 0 when the instant is not after the epoch.
std::uint32_t UnixTimeAt(std::chrono::system_clock::time_point instant);

// UnixTimeAt of the system clock's now. Any thread.
std::uint32_t GetUnixTime();
