#pragma once

#include <cstdint>
#include <string>

// The record of one transfer, made on the caller's stack.
struct HttpRequest {
    // HTTP basic authentication is used when both are non-empty.
    std::string user;
    std::string password;
    // From the answer's Content-Length header (the first one); -1 until one arrives.
    std::int64_t contentLength = -1;
};
