#pragma once

#include <string>
#include <string_view>

// The bytes that a run of hexadecimal digit pairs spells ("7ffe" gives 0x7F 0xFE): fixtures
// written out in a test. An odd last digit is dropped.
std::string HexBytes(std::string_view hex);
