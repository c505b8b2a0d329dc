#include "online/http/HttpTransfer.h"

#include "online/http/HttpHeaderLine.h"
#include "online/http/HttpLayer.h"
#include "online/http/HttpProxy.h"

namespace {

// libcurl hands the header lines over one at a time; every line is taken whole. The first
// Content-Length wins; later ones (a second header, a trailer) leave it alone.
size_t ReadHeaderLine(char* data, size_t size, size_t count, void* user) {
    auto* request = static_cast<HttpRequest*>(user);
    const size_t bytes = size * count;
    if (request->contentLength < 0) {
        std::int64_t length = 0;
        if (ParseContentLengthLine(std::string_view(data, bytes), length)) request->contentLength = length;
    }
    return bytes;
}

// libcurl asks while the transfer waits too (about once a second when nothing comes): a non-zero
// answer ends it with CURLE_ABORTED_BY_CALLBACK.
int CheckAbort(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return AreHttpTransfersAborted() ? 1 : 0; }

}  // namespace

HttpGlobalReference::HttpGlobalReference() { AcquireHttpGlobal(); }

HttpGlobalReference::~HttpGlobalReference() { ReleaseHttpGlobal(); }

bool IsWebAddress(std::string_view url) {
    auto startsNoCase = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
            if (c != prefix[i]) return false;
        }
        return true;
    };
    return startsNoCase("http://") || startsNoCase("https://");
}

std::int64_t BodyCap(const HttpRequest& request) {
    return request.maxBodyBytes > 0 ? request.maxBodyBytes : kMaxHttpBody;
}

void PrepareTransfer(CURL* h, HttpRequest& request, const std::string& url, TransferBounds defaults) {
    request.contentLength = -1;
    request.responseCode = 0;
    ApplyHttpProxy(h);
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    // Only the web: no file://, smb:// or other scheme, also not through a redirect.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // The answer of a proxy's CONNECT is no header of the answer.
    curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &request);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, ReadHeaderLine);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, CheckAbort);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    if (!request.user.empty() && !request.password.empty()) {
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(h, CURLOPT_USERNAME, request.user.c_str());
        curl_easy_setopt(h, CURLOPT_PASSWORD, request.password.c_str());
    }
    const std::int64_t connectMs =
        request.connectTimeoutMs > 0 ? request.connectTimeoutMs : defaults.connectMs;
    const std::int64_t totalMs = request.totalTimeoutMs > 0 ? request.totalTimeoutMs : defaults.totalMs;
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectMs));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(totalMs));
    // An announced length above the cap is refused before any byte arrives; the write functions
    // enforce the cap on answers without one.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(BodyCap(request)));
}

void FinishTransfer(CURL* h, HttpRequest& request) {
    long code = 0;
    if (curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK) request.responseCode = code;
}
