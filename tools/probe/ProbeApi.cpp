#include <iostream>

#include "core/json/JsonDocument.h"
#include "online/service/ApiAccess.h"
#include "online/service/ServiceAddress.h"
#include "tools/probe/ProbeCommand.h"

namespace {

// kelvaro-probe api PATH: one ApiGet of the service's endpoint PATH (what follows "/0.4/", e.g.
// "track/get_name/tr1.json"; a PATH that starts with "/" is taken from the host on, e.g. "/0.2/?al=")
// at KELVARO_API_BASE, printing {"url", "err_code", "answer"}. Fails when nothing answered.
int RunApi(const std::vector<std::string>& args) {
    if (args.size() != 1) return ProbeFail("usage: api PATH");
    const std::string& path = args[0];
    std::string url;
    if (!path.empty() && path.front() == '/') {
        url = GetApiBase();
        if (!url.empty()) url += path;
    } else {
        url = ApiUrl(path);
    }
    if (url.empty()) return ProbeFail("no service address: set KELVARO_API_BASE to http://HOST");

    Json::Value answer;
    const int code = ApiGet(url, answer);
    if (code == API_NO_ANSWER) return ProbeFail("no answer with an err_code from " + url);
    Json::Value out(Json::objectValue);
    out["url"] = url;
    out["err_code"] = code;
    out["answer"] = answer;
    std::cout << JsonToCompactText(out);
    return 0;
}

const ProbeCommandRegistration kRegistration("api", "PATH", RunApi);

}  // namespace
