#pragma once

#include <string>
#include <string_view>

// Pure functions: any thread, no lock.

// True for the 75 characters that a search ignores: ASCII space and punctuation, their
// full-width forms (U+FF01-U+FF5E), the ideographic space and the CJK brackets and full stop.
bool IsSearchPunctuation(char16_t c);

// The text without search punctuation and with a-z turned into A-Z (nothing else is folded).
// An empty text gives an empty key.
std::u16string NormalizeSearchKey(std::u16string_view text);
