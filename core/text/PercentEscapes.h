#pragma once

#include <string>
#include <string_view>

// The value of a hexadecimal digit ('0'-'9', 'A'-'F', 'a'-'f'); -1 for any other character.
int HexDigitValue(char32_t c);

// Each "%XX" of two hexadecimal digits as its byte, whatever byte it is (URIs name files whose
// names are not UTF-8 so); a '%' not followed by two of them stays as it is. Pure function.
std::string PercentDecodeBytes(std::string_view text);
