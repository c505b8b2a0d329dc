#pragma once

#include <cstdint>
#include <string_view>

// What the media download needs from an HTTP answer's head, collected line by line as libcurl
// hands the lines over. Pure; the download thread.
struct HttpAnswerHead {
    int status = 0;                 // of the last status line; 0 before one came
    std::int64_t contentLength = -1;
    // "Content-Range: bytes FIRST-LAST/TOTAL"; -1 where absent (TOTAL "*" is -1 too).
    std::int64_t rangeFirst = -1;
    std::int64_t rangeLast = -1;
    std::int64_t rangeTotal = -1;
};

// Takes one header line (with or without its CR LF). A status line ("HTTP/...") starts a new
// head, so only the final answer's fields remain after interim answers. Header names are matched
// without case; values that are not well-formed numbers are ignored.
void TakeHttpHeaderLine(std::string_view line, HttpAnswerHead& head);
