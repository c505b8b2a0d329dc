#pragma once

#include <string>
#include <string_view>

// The messenger's now-playing layout. Its fields are separated by the two characters "\0"
// (a backslash and a zero), which the messenger itself splits on.

// The line that publishes a track: the title, then the artists (when there are any) and, with
// the signature, " - KELVARO" after them.
std::u16string MsnPublishingText(std::u16string_view title, std::u16string_view artists, bool signature);
// The line that clears the messenger's now-listening text.
std::u16string MsnClearingText();
