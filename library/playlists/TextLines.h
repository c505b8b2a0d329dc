#pragma once

#include <string>
#include <string_view>

class InputStream;

// Shared pieces of the text playlist readers. Pure apart from the stream; any thread.

// Rewinds the stream to its text start; false when it is larger than kMaxTextPlaylistBytes.
bool StartPlaylistText(InputStream& stream);

// The line without blanks (code units of 32 or less) at either end.
std::u16string_view TrimBlanks(std::u16string_view line);

// A-Z taken as a-z.
bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix);
