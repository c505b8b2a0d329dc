#pragma once

#include <cstddef>
#include <string>

struct NowPlaying;

// The tip of the notification-area icon: "ARTISTS - TITLE" for the playing track ("TITLE" alone
// when it has no artists), "KELVARO 3" while nothing plays; never more than kTrayTipMaxUnits
// UTF-16 units, and a cut never leaves half a surrogate pair.
inline constexpr std::size_t kTrayTipMaxUnits = 63;
inline constexpr std::u16string_view kIdleTrayTip = u"KELVARO 3";

std::u16string TrayTipText(const NowPlaying& now);
