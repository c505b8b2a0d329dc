#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The record of one transfer, made on the caller's stack for one transfer (or a few in a row:
// each transfer resets what the answer fills in). Belongs to the calling thread.
struct HttpRequest {
    // HTTP basic authentication is used when both are non-empty.
    std::string user;
    std::string password;

    // Bounds of the transfer; 0 takes the layer's default for the kind of transfer
    // (memory: 20 s to connect, 60 s in all; file: 20 s and 20 s; kMaxHttpBody bytes).
    std::int64_t connectTimeoutMs = 0;
    std::int64_t totalTimeoutMs = 0;
    std::int64_t maxBodyBytes = 0;

    // Filled by the transfer: the first Content-Length header of the answer (its name matched
    // without case), -1 when there was none; the answer's HTTP status, 0 when none arrived.
    std::int64_t contentLength = -1;
    long responseCode = 0;

    // GETs the URL into the file at `path` (UTF-16), created or replaced. The body goes to a
    // temporary file in the same folder, which is renamed over the path only when the transfer
    // completed and every byte reached the disk; otherwise it is removed and the path keeps what
    // it held before. True when the file is in place, whatever the HTTP status (a 404 page is a
    // file like any other: callers judge the content). False at once, without a request, for an
    // empty URL or path, an address that is not http or https, a folder where the temporary file
    // cannot be made, or while AbortHttpTransfers is raised; false after any transfer error, the
    // abort, a short or failed write, a body above
    // the cap, or the time-outs. Redirections are not followed. Any worker thread; blocking.
    bool HttpDownloadToFile(const std::string& url, std::u16string_view path);
};
