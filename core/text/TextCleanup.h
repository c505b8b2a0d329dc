#pragma once

#include <string>
#include <string_view>

// Pure functions: any thread, no lock.

// a-z to A-Z in place; nothing else changes.
void UpperCaseAscii(std::u16string& text);

// A-Z as a-z; every other unit as it is.
inline char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// Whether the text starts with the prefix, A-Z and a-z taken as the same.
bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix);

// The text without what XML 1.0 does not allow: U+0000-U+0008, U+000B, U+000C, U+000E-U+001F,
// lone surrogates, U+FFFE and U+FFFF. Tab, line feed, carriage return and well-formed surrogate
// pairs (characters beyond the basic plane) stay. Used on tag text before it is stored.
std::u16string StripControlCharacters(std::u16string_view text);
