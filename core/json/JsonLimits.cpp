/*
 * Walks the raw text once without building anything, counting a value for each string, opening
 * bracket and run of token characters. Depth follows the brackets, and the walk ends at the first
 * bound passed, when the root closes or at the end of the text. Only size is judged: malformed
 * text is stepped over, not refused.
 */
#include "core/json/JsonLimits.h"

namespace {

// The characters of a number or a literal (true, false, null) as one token.
bool IsTokenChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
           c == '+' || c == '.';
}

}  // namespace

bool JsonFitsLimits(const char* begin, const char* end, const JsonLimits& limits, std::int64_t& scanned) {
    std::int64_t values = 0;
    int depth = 0;
    const char* p = begin;
    auto done = [&](bool fits) {
        scanned = p - begin;
        return fits;
    };
    // With maxValues 3 the fourth value fails. Without a bound the increment is skipped and the
    // count stays 0.
    auto countValue = [&] { return limits.maxValues <= 0 || ++values <= limits.maxValues; };
    while (p < end) {
        const char c = *p;
        if (c == '"') {
            if (!countValue()) return done(false);
            for (++p; p < end && *p != '"'; ++p) {
                // An escaped character is skipped with its backslash, so \" does not end the
                // string.
                if (*p == '\\' && p + 1 < end) ++p;
            }
            if (p < end) ++p;
        } else if (c == '{' || c == '[') {
            if (!countValue()) return done(false);
            ++depth;
            if (limits.maxDepth > 0 && depth > limits.maxDepth) return done(false);
            ++p;
        } else if (c == '}' || c == ']') {
            ++p;
            if (depth > 0 && --depth == 0) break;  // the root has closed: the reader builds no more
        } else if (c == '/' && p + 1 < end && p[1] == '/') {
            while (p < end && *p != '\n') ++p;
        } else if (c == '/' && p + 1 < end && p[1] == '*') {
            p += 2;
            while (p + 1 < end && !(p[0] == '*' && p[1] == '/')) ++p;
            // A comment that is never closed takes the rest of the text.
            p = p + 1 < end ? p + 2 : end;
        } else if (IsTokenChar(c)) {
            if (!countValue()) return done(false);
            while (p < end && IsTokenChar(*p)) ++p;
        } else {
            ++p;
        }
        if (depth == 0 && values > 0) break;  // a root that is no container is one token
    }
    return done(true);
}
