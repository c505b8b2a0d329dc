#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The query text and the request address of a search page. Pure functions; any thread.

// The text without the units of 32 or less at either end, cut to kMaxSearchQueryUnits (never
// inside a surrogate pair).
std::u16string TrimSearchText(std::u16string_view text);

// The address of one page: API base + the kind's path segment + "/search.json?q=" + the query in
// simplified characters, every UTF-8 byte percent-encoded (letters and digits too) + "&start=" +
// the start offset + "&offset=" + the page size. Empty for a kind outside 0..5, an empty query or
// when no service address is set.
std::string BuildSearchUrl(int kind, std::u16string_view query, std::int32_t start);
