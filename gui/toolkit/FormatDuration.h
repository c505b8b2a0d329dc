#pragma once

#include <cstdint>
#include <string>

// The duration text of the player and list windows: "0:05" under a minute, "1:01" under an hour,
// "1:01:01" from an hour on. A negative count shows as 0:00.
void FormatDuration(std::u16string& out, std::int64_t seconds);
