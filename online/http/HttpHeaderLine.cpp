/*
 * Matches one header line in a single pass: name, blanks, digits, trailing blanks. The result is
 * written only after the whole line has passed.
 */
#include "online/http/HttpHeaderLine.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

bool ParseContentLengthLine(std::string_view line, std::int64_t& length) {
    constexpr std::string_view kName = "content-length:";
    // Guarantees that the loop below can index every character of the name.
    if (line.size() <= kName.size()) return false;
    for (std::size_t i = 0; i < kName.size(); ++i) {
        char c = line[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != kName[i]) return false;
    }
    std::size_t i = kName.size();
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::int64_t value = 0;
    std::size_t digits = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i, ++digits) {
        // Eighteen digits stay below the 64-bit limit of about 9.22e18, so the multiplication
        // cannot overflow; leading zeros count too.
        if (digits == 18) return false;  // no body is that long: a damaged header
        value = value * 10 + (line[i] - '0');
    }
    if (digits == 0) return false;
    for (; i < line.size(); ++i)
        if (!IsBlank(line[i])) return false;
    length = value;
    return true;
}
