/*
 * Converts clock instants to 32-bit Unix seconds.
 */
#include "core/util/UnixTime.h"

std::uint32_t UnixTimeAt(std::chrono::system_clock::time_point instant) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(instant.time_since_epoch()).count();
    // The cast above truncates towards zero, so half a second before the epoch gives 0 too.
    if (seconds <= 0) return 0;
    return static_cast<std::uint32_t>(seconds);
}

std::uint32_t GetUnixTime() { return UnixTimeAt(std::chrono::system_clock::now()); }
