// Bytes as JSON text: the brace-retry parse, then every typed getter on every member, and the
// compact writer on the result. The bounded parse (small bounds, so that the fuzzer meets them)
// may refuse what the plain one takes, but what it takes must be what the plain one gives. Where
// the text splits at a "tracks" array whose pieces all parse, they give what the plain parse does.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/json/JsonArraySplit.h"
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

// The document the pieces of a split give; false when one of them does not parse.
bool RebuildFromPieces(const std::uint8_t* data, const JsonArraySplit& split, Json::Value& out) {
    if (!ParseJsonValueAt(out, split.head.data(), split.head.data() + split.head.size())) return false;
    if (!out.isMember("tracks") || !(out["tracks"] == Json::Value(Json::arrayValue))) return false;
    Json::Value& array = out["tracks"];
    const char* text = reinterpret_cast<const char*>(data);
    for (const JsonArraySplit::Span& span : split.elements) {
        Json::Value element;
        if (!ParseJsonValueAt(element, text + span.begin, text + span.end)) return false;
        array.append(element);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Json::Value value;
    const std::vector<std::uint8_t> bytes(data, data + size);
    Json::Value bounded;
    const bool boundedParsed = ParseJsonBytes(bytes, bounded, JsonLimits{64, 8});
    const bool parsed = ParseJsonBytes(bytes, value);
    JsonArraySplit split;
    Json::Value rebuilt;
    if (SplitJsonArrayMember(reinterpret_cast<const char*>(data), size, "tracks", 64, split) &&
        RebuildFromPieces(data, split, rebuilt) && (!parsed || !(rebuilt == value))) {
        __builtin_trap();
    }
    if (!parsed) {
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
