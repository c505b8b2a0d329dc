#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

// Splits one lyric line into pieces for the rows below each other, each fitting `room` pixels as
// far as the break rules allow. A break may come before any character that is not a Latin letter
// (A-Z, a-z) and before the line's first Latin letter, so Chinese breaks between any two
// characters and a run of Latin letters stays whole (a run too wide on its own overflows its
// piece). A surrogate pair is never split. At most `maxPieces` pieces (at least one): the last one
// takes the rest. `measure` gives a text's width in pixels.
std::vector<std::u16string_view> WrapLyricLine(std::u16string_view text, float room, std::size_t maxPieces,
                                               const std::function<float(std::u16string_view)>& measure);
