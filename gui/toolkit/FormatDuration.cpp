/*
 * Formats a count of seconds as clock text, choosing the layout by size.
 */
#include "gui/toolkit/FormatDuration.h"

#include <cstdio>

void FormatDuration(std::u16string& out, std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    char text[32];
    const long long s = seconds % 60;
    if (seconds < 60) {
        std::snprintf(text, sizeof text, "0:%02lld", s);
    } else if (seconds < 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60), s);
    } else {
        // Hours are not wrapped into days: 90000 seconds give 25:00:00.
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60), s);
    }
    // The text is plain ASCII, so each char widens to one UTF-16 unit.
    out.assign(text, text + std::char_traits<char>::length(text));
}
