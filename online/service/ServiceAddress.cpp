#include "online/service/ServiceAddress.h"

#include <cstdlib>

namespace {

std::string FromEnvironment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    std::string base = (value && *value) ? value : fallback;
    // The host part only: request paths bring their own leading "/".
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

}  // namespace

std::string GetApiBase() { return FromEnvironment("KELVARO_API_BASE", KELVARO_DEFAULT_API_BASE); }

std::string GetLyricBase() { return FromEnvironment("KELVARO_LYRIC_BASE", KELVARO_DEFAULT_LYRIC_BASE); }
