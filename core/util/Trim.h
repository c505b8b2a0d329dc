#pragma once

#include <string>
#include <string_view>

// Blank here means any code unit of 32 or less (space, tab, line ends, other controls).
// Pure functions: any thread, no lock.

// Removes trailing, then leading blanks of a NUL-terminated buffer, in place. A null buffer is ignored.
void TrimChars(char16_t* buffer);

// The same for a string; an all-blank string becomes empty.
void TrimString(std::u16string& text);

// The part of the text without blanks at either end.
std::u16string_view TrimBlanks(std::u16string_view text);
