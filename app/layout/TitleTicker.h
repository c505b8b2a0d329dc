#pragma once

#include <optional>
#include <string>
#include <string_view>

// The rotating now-playing texts of the two player windows: slot 0 the title, slot 1 the joined
// artist text, slot 2 the album. Two rotations walk over the slots that are not empty: the full
// one over 0, 1, 2 (the mini player's line) and the second-line one over 1, 2 (the main player's
// second line, under the title). Each text stands 166 ticks of the hub's 40 ms timer (6.64 s);
// during the last 16 of them the next text slides in. Process-wide; UI thread only.

inline constexpr int kTickerPeriodTicks = 166;
inline constexpr int kTickerChangeOverTicks = 16;

// Empties the slots, copies the three texts (null gives an empty slot), starts both rotations
// afresh and advances once, so the title (full rotation) and the artists (second line) show first.
void SetTickerTexts(std::optional<std::u16string_view> title, std::optional<std::u16string_view> artists,
                    std::optional<std::u16string_view> album);
// Empties the three slots (the rotations keep their places).
void ClearTickerTexts();

// One tick of the hub's timer: when the text's time is up, the rotations advance and the answer is
// true; otherwise the countdown steps and the answer is whether the change-over runs. True: the
// player windows repaint.
bool TickTicker();
// The slide's step: 0 outside the change-over or when the second line has nothing to slide in,
// else 1..16.
int TickerFadeStep();

// The title, or nothing when it is empty.
std::optional<std::u16string> TickerTitleText();
// The current and the next text of the full rotation (true) or of the second-line rotation
// (false); nothing when the rotation stands on no slot or on an empty one.
std::optional<std::u16string> TickerCurrentText(bool fullRotation);
std::optional<std::u16string> TickerNextText(bool fullRotation);
