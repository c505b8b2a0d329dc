/*
 * Works out the server addresses and the lyric key from environment variables, with the build's
 * defaults behind them. Nothing is cached: each call reads the setting again, reduces an address
 * to its host part and then appends the version path.
 */
#include "online/service/ServiceAddress.h"

#include <cstdlib>

namespace {

std::string Setting(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset and gives the default.
    return (value && *value) ? value : fallback;
}

// The host part of a configured address: without trailing "/" and without the version path.
std::string HostPart(std::string base, std::string_view version) {
    while (!base.empty() && base.back() == '/') base.pop_back();
    // "HOST/0.4/" loses its slash, then "/0.4", and leaves "HOST".
    if (base.size() > version.size() &&
        base.compare(base.size() - version.size(), version.size(), version) == 0) {
        base.resize(base.size() - version.size());
        while (!base.empty() && base.back() == '/') base.pop_back();
    }
    return base;
}

}  // namespace

std::string GetApiBase() { return HostPart(Setting("KELVARO_API_BASE", KELVARO_DEFAULT_API_BASE), "/0.4"); }

std::string GetLyricBase() {
    return HostPart(Setting("KELVARO_LYRIC_BASE", KELVARO_DEFAULT_LYRIC_BASE), "/0.2");
}

std::string ApiUrl(std::string_view endpoint) {
    std::string url = GetApiBase();
    // An empty base must stay empty: with the version path added, callers could no longer tell
    // that no service is set.
    if (url.empty()) return url;
    while (!endpoint.empty() && endpoint.front() == '/') endpoint.remove_prefix(1);
    url += "/0.4/";
    url += endpoint;
    return url;
}

std::string LyricSearchUrl() {
    std::string url = GetLyricBase();
    if (!url.empty()) url += "/0.2/";
    return url;
}

std::string GetLyricKey() { return Setting("KELVARO_LYRIC_KEY", KELVARO_DEFAULT_LYRIC_KEY); }
