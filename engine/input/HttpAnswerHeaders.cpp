/*
 * Turns header lines into the fields of an HttpAnswerHead, using small helpers that allocate
 * nothing and work on views of the caller's text. A status line resets the whole head; a later
 * line is split at its first colon and changes a field just when its name is known and its value
 * parses. A malformed value therefore leaves the field as it was.
 */
#include "engine/input/HttpAnswerHeaders.h"

namespace {

constexpr int kMaxDigits = 18;  // keeps every value inside int64

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Lowers only `s`, so `prefix` has to be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Leading decimal digits of `s` into `value`; how many were taken (0: none, or too many).
std::size_t TakeNumber(std::string_view s, std::int64_t& value) {
    std::size_t n = 0;
    std::int64_t v = 0;
    while (n < s.size() && s[n] >= '0' && s[n] <= '9') {
        // A 19th digit rejects the number instead of cutting it short, and `value` stays
        // untouched.
        if (n == kMaxDigits) return 0;
        v = v * 10 + (s[n] - '0');
        ++n;
    }
    if (n > 0) value = v;
    return n;
}

bool WholeNumber(std::string_view s, std::int64_t& value) {
    std::int64_t v = 0;
    const std::size_t n = TakeNumber(s, v);
    if (n == 0 || n != s.size()) return false;
    value = v;
    return true;
}

void TakeContentRange(std::string_view v, HttpAnswerHead& head) {
    if (!StartsWithNoCase(v, "bytes")) return;
    v = Trim(v.substr(5));
    const std::size_t dash = v.find('-');
    const std::size_t slash = v.find('/');
    if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash) return;
    std::int64_t first = 0, last = 0, total = -1;
    if (!WholeNumber(Trim(v.substr(0, dash)), first) || !WholeNumber(Trim(v.substr(dash + 1, slash - dash - 1)), last)) {
        return;
    }
    const std::string_view t = Trim(v.substr(slash + 1));
    if (t != "*" && !WholeNumber(t, total)) return;
    if (last < first) return;
    head.rangeFirst = first;
    head.rangeLast = last;
    head.rangeTotal = total;
}

}  // namespace

void TakeHttpHeaderLine(std::string_view line, HttpAnswerHead& head) {
    if (StartsWithNoCase(line, "http/")) {
        head = HttpAnswerHead{};
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos) return;
        std::int64_t status = 0;
        const std::string_view rest = line.substr(space + 1);
        // "HTTP/1.1 206 Partial Content" yields 206; a code without exactly three digits leaves
        // status at 0.
        if (TakeNumber(rest, status) == 3) head.status = static_cast<int>(status);
        return;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    const std::string_view name = Trim(line.substr(0, colon));
    const std::string_view value = Trim(line.substr(colon + 1));
    // The length test turns the prefix match into a match of the whole name.
    if (name.size() == 14 && StartsWithNoCase(name, "content-length")) {
        std::int64_t length = 0;
        if (WholeNumber(value, length)) head.contentLength = length;
    } else if (name.size() == 13 && StartsWithNoCase(name, "content-range")) {
        TakeContentRange(value, head);
    }
}
