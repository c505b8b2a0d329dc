#include "online/service/ApiAccess.h"

#include "core/json/JsonDocument.h"
#include "core/json/JsonGetters.h"
#include "online/http/HttpLayer.h"

namespace {

// A code sent as text counts when it is a number ("0", "-5"); text without digits is no code,
// even though the lenient getter would read it as 0, which here would mean success.
bool IsNumberText(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

}  // namespace

int ParseApiAnswer(const std::vector<std::uint8_t>& body, Json::Value& answer) {
    answer = Json::Value();
    if (static_cast<std::int64_t>(body.size()) > kMaxApiAnswerBytes) return API_NO_ANSWER;
    if (!ParseJsonBytes(body, answer, kApiAnswerLimits)) return API_NO_ANSWER;
    const Json::Value& member = JsonMember(answer, "err_code");
    if (member.isString() && !IsNumberText(member.asString())) return API_NO_ANSWER;
    std::int32_t code = 0;
    if (!JsonGetInt(member, code)) return API_NO_ANSWER;
    return code;
}

int ApiGet(const std::string& url, Json::Value& answer) {
    answer = Json::Value();
    HttpRequest request;
    request.maxBodyBytes = kMaxApiAnswerBytes;
    std::vector<std::uint8_t> body;
    if (!HttpGetToMemory(request, url, body)) return API_NO_ANSWER;
    return ParseApiAnswer(body, answer);
}
