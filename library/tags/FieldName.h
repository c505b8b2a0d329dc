#pragma once

#include <string_view>

// Tag field names are ASCII and compared without regard to case: A-Z and a-z are taken as the
// same, nothing else is folded. Pure functions: any thread, no lock.

// True when the whole names are equal.
bool SameFieldName(std::string_view a, std::string_view b);

// True when `text` begins with `prefix`.
bool StartsWithFieldName(std::string_view text, std::string_view prefix);
