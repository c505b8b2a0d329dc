/*
 * Strips blanks from both ends of UTF-16 text held in a buffer, a string or a view. The in-place
 * forms cut the tail first, so text of blanks alone is already empty when its head is scanned.
 */
#include "core/util/Trim.h"

#include <algorithm>

namespace {

bool IsBlank(char16_t c) { return c <= 32; }

}  // namespace

void TrimChars(char16_t* buffer) {
    if (!buffer) return;
    std::size_t length = std::char_traits<char16_t>::length(buffer);
    while (length > 0 && IsBlank(buffer[length - 1])) --length;
    buffer[length] = 0;
    std::size_t lead = 0;
    while (lead < length && IsBlank(buffer[lead])) ++lead;
    // The ranges overlap; copying forwards works because the target lies before the source.
    if (lead > 0) std::copy(buffer + lead, buffer + length + 1, buffer);  // the terminator moves too
}

void TrimString(std::u16string& text) {
    std::size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1])) --end;
    text.resize(end);
    std::size_t lead = 0;
    while (lead < text.size() && IsBlank(text[lead])) ++lead;
    text.erase(0, lead);
}

std::u16string_view TrimBlanks(std::u16string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    // The result points into the caller's characters, so it must not outlive them.
    return text.substr(begin, end - begin);
}
