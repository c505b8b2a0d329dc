/*
 * Logs in at the outside platform over HTTP and turns its answer into one of three result classes
 * and an access token. GetLoginKit chooses the HTTP kit or a test's kit; the HTTP kit builds the
 * request from GetLoginBase and GetLoginAppKey, and ParseLoginKitAnswer judges the body. A failed
 * transfer and an unusable answer give the same class, the network error.
 */
#include "online/account/LoginKit.h"

#include <cstdlib>

#include "core/json/JsonDocument.h"
#include "core/json/JsonGetters.h"
#include "core/text/TextConvert.h"
#include "online/http/HttpLayer.h"
#include "online/http/UrlText.h"

namespace {

// A platform answer is a few hundred bytes; anything much larger is no platform.
constexpr std::int64_t kMaxLoginAnswerBytes = 64 * 1024;
constexpr JsonLimits kLoginAnswerLimits{1000, 8};

// The wiping of a copy of the password once the transfer is done with it.
void Wipe(std::string& secret) {
    // Writes through a volatile pointer must be carried out; plain stores to a string about to be
    // cleared could be optimised away.
    volatile char* p = secret.data();
    for (std::size_t i = 0; i < secret.size(); ++i) p[i] = 0;
    secret.clear();
}

class HttpLoginKit : public LoginKit {
public:
    int Login(std::u16string_view userName, std::u16string_view password,
              std::u16string& accessToken) override {
        accessToken.clear();
        const std::string base = GetLoginBase();
        if (base.empty()) return kLoginKitNetworkError;
        HttpRequest request;
        request.maxBodyBytes = kMaxLoginAnswerBytes;
        request.user = WideToUtf8(userName);
        request.password = WideToUtf8(password);
        std::vector<std::uint8_t> body;
        std::string url = base + "/idw/login.json";
        const std::string key = GetLoginAppKey();
        if (!key.empty()) {
            url += "?app_key=";
            AppendPercentEncodedUtf8(url, key);
        }
        const bool transferred = HttpGetToMemory(request, url, body);
        // Comes before the result is tested, so that the password copy is wiped after a failed
        // transfer too.
        Wipe(request.password);
        if (!transferred) return kLoginKitNetworkError;
        return ParseLoginKitAnswer(body, accessToken);
    }
};

HttpLoginKit gHttpLoginKit;
LoginKit* gTestKit = nullptr;

}  // namespace

std::string GetLoginBase() {
    const char* value = std::getenv("KELVARO_LOGIN_BASE");
    // A variable that is set but empty counts as unset. Trailing slashes go because Login appends
    // a path that starts with one: "host//" becomes "host".
    std::string base = (value && *value) ? value : KELVARO_DEFAULT_LOGIN_BASE;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

std::string GetLoginAppKey() {
    const char* value = std::getenv("KELVARO_LOGIN_APP_KEY");
    return (value && *value) ? value : KELVARO_DEFAULT_LOGIN_APP_KEY;
}

int ParseLoginKitAnswer(const std::vector<std::uint8_t>& body, std::u16string& accessToken) {
    accessToken.clear();
    Json::Value answer;
    if (static_cast<std::int64_t>(body.size()) > kMaxLoginAnswerBytes) return kLoginKitNetworkError;
    if (!ParseJsonBytes(body, answer, kLoginAnswerLimits) || !answer.isObject()) return kLoginKitNetworkError;
    const Json::Value& result = JsonMember(answer, "result");
    // A "result" given as text, such as "0", is not an integer and ends here as a network error.
    if (!result.isInt()) return kLoginKitNetworkError;
    const int code = result.asInt();
    // Results 0 and 1 go on to the token, -2 stays a network error, and any other number, such as
    // 5, is a refusal.
    if (code != 0 && code != 1)
        return code == kLoginKitNetworkError ? kLoginKitNetworkError : kLoginKitRefused;
    const Json::Value& token = JsonMember(answer, "access_token");
    if (token.isString()) accessToken = Utf8ToWide(token.asString());
    // Success is returned even without a token; RunLogin tests for the empty token itself.
    return kLoginKitSuccess;
}

LoginKit& GetLoginKit() { return gTestKit ? *gTestKit : static_cast<LoginKit&>(gHttpLoginKit); }

void SetLoginKitForTesting(LoginKit* kit) { gTestKit = kit; }
