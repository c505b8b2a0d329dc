#pragma once

#include <cstdint>
#include <string_view>

// Reads "Content-Length: N" from one header line: the name without case, blanks around the
// value, N as up to 18 decimal digits followed by nothing but blanks or the line end. True with
// the value when the line is such a header; false (and `length` unchanged) otherwise. Pure.
bool ParseContentLengthLine(std::string_view line, std::int64_t& length);
