#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "online/http/HttpRequest.h"

// What the two GETs of the layer share: the handle, the global reference, the options every
// transfer sets, and the last-request record. Internal to online/http.

struct CurlEasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

// Holds one reference on libcurl's global initialisation for a scope.
class HttpGlobalReference {
public:
    HttpGlobalReference();
    ~HttpGlobalReference();
    HttpGlobalReference(const HttpGlobalReference&) = delete;
    HttpGlobalReference& operator=(const HttpGlobalReference&) = delete;
};

// True for an address that starts with "http://" or "https://" (the scheme in any case).
bool IsWebAddress(std::string_view url);

// Stores the URL as the last request with the current time (under the layer's lock) and names it,
// without its query, in the crash context.
void RecordHttpRequest(const std::string& url);

// The defaults of HttpRequest's bounds for one kind of transfer.
struct TransferBounds {
    std::int64_t connectMs;
    std::int64_t totalMs;
};

// Sets what every transfer sets on a fresh handle: the URL, http and https only, no redirection,
// no signals, the proxy, the header reader (into `request`), the check that ends the transfer once
// AbortHttpTransfers is raised, basic authentication when the request has both user and password,
// and the bounds (the request's, else `defaults`). Resets
// the answer fields of the request. The caller sets the write function and performs.
void PrepareTransfer(CURL* handle, HttpRequest& request, const std::string& url, TransferBounds defaults);

// The cap of the request's body: its own when set, else kMaxHttpBody.
std::int64_t BodyCap(const HttpRequest& request);

// Fills in the response code after perform.
void FinishTransfer(CURL* handle, HttpRequest& request);
