// Bytes as JSON text: the brace-retry parse, then every typed getter on every member, and the
// compact writer on the result. The bounded parse (small bounds, so that the fuzzer meets them)
// may refuse what the plain one takes, but what it takes must be what the plain one gives.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/json/JsonDocument.h"
#include "core/json/JsonGetters.h"

namespace {

void ReadEverything(const Json::Value& value, int depth) {
    bool b;
    std::int32_t i;
    std::int16_t s;
    float f;
    std::string text;
    std::u16string wide;
    JsonGetBool(value, b);
    JsonGetInt(value, i);
    JsonGetShort(value, s);
    JsonGetFloat(value, f);
    JsonGetString(value, text);
    JsonGetWString(value, wide);
    if (depth > 64) return;
    if (value.isObject()) {
        for (const std::string& name : value.getMemberNames()) {
            ReadEverything(JsonMember(value, name.c_str()), depth + 1);
        }
    } else if (value.isArray()) {
        for (const Json::Value& item : value) ReadEverything(item, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Json::Value value;
    const std::vector<std::uint8_t> bytes(data, data + size);
    Json::Value bounded;
    const bool boundedParsed = ParseJsonBytes(bytes, bounded, JsonLimits{64, 8});
    if (!ParseJsonBytes(bytes, value)) {
        if (boundedParsed) __builtin_trap();
        return 0;
    }
    if (boundedParsed && !(bounded == value)) __builtin_trap();
    ReadEverything(value, 0);
    Json::Value reparsed;
    const std::string compact = JsonToCompactText(value);
    if (!ParseJsonText(reparsed, compact.data(), static_cast<std::int64_t>(compact.size()))) __builtin_trap();
    return 0;
}
