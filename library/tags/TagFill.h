#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The fill-empty setters the tag readers write through: each fills a field only while it is still
// empty (a string empty, a number 0, a duration below 0), so within one record the first value a
// reader meets wins. Pure functions: any thread, no lock.

// UTF-8 (converted; bad bytes become U+FFFD) or UTF-16 text; nothing for an empty text. Control
// characters are dropped (StripControlCharacters: tab, line feed and carriage return stay), and a
// text that holds nothing else leaves the field empty.
void FillText(std::u16string& field, std::string_view utf8);
void FillWideText(std::u16string& field, std::u16string_view text);

// The leading decimal digits of a text (blanks and one '+' before them are passed over, as atoi
// does); nothing when there are no digits, when the value is 0 or does not fit in 16 bits.
void FillNumber(std::uint16_t& field, std::string_view decimal);
void FillWideNumber(std::uint16_t& field, std::u16string_view decimal);
// A number; nothing for 0 or a value above 65535.
void FillNumberValue(std::uint16_t& field, std::uint64_t value);

// Milliseconds; nothing unless the field is below 0, nor for a value outside 0..INT32_MAX.
void FillDuration(std::int32_t& field, std::int64_t ms);

// The value of the leading decimal digits as above; -1 when there are none, when a sign other
// than '+' stands before them, or past 2^31 - 1.
std::int64_t ParseLeadingDecimal(std::string_view text);
std::int64_t ParseLeadingDecimal(std::u16string_view text);
