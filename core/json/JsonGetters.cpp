/*
 * Reads typed values out of JSON members leniently, turning numbers and strings into one another
 * where a rule exists. JsonMember yields a null value for anything absent, and the getters answer
 * null with false and leave the output alone, so a caller can preset a default and chain the two.
 * The bool, short and float getters fall back on JsonGetInt, and so share its treatment of strings
 * and its 32-bit range. Exceptions from the JSON library are turned into false.
 */
#include "core/json/JsonGetters.h"

#include <cstdint>
#include <limits>
#include <string_view>

#include "core/text/TextConvert.h"

namespace {

// atol on a 32-bit long: leading blanks, an optional sign, then digits; stops at anything else.
std::int32_t AtolValue(const char* p, const char* end) {
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
    // Only one sign is taken: "-5" gives -5, while "--5" stops at the second sign and gives 0.
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    std::int64_t value = 0;
    // One above the largest int32, 2147483648, because the negative side reaches that far.
    // Clamping at every digit also keeps the 64-bit value from overflowing on a long run of
    // digits.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > kLimit) value = kLimit;  // saturated; more digits change nothing
    }
    if (negative) return static_cast<std::int32_t>(-value);
    // The positive side ends one lower: "3000000000" gives 2147483647, "-3000000000" gives
    // -2147483648.
    return static_cast<std::int32_t>(value > kLimit - 1 ? kLimit - 1 : value);
}

}  // namespace

// The reference points into `object` or to one shared null, so it lasts no longer than the object
// does. Checking the type first matters, as find throws on a value that is neither an object nor
// null.
const Json::Value& JsonMember(const Json::Value& object, const char* key) {
    static const Json::Value kNull;
    if (key == nullptr || !object.isObject()) return kNull;
    const Json::Value* found = object.find(key, key + std::char_traits<char>::length(key));
    return found ? *found : kNull;
}

// Strings always succeed, even without digits: "12abc" gives 12 and "abc" gives 0. Reals,
// booleans, null, arrays and objects give false.
bool JsonGetInt(const Json::Value& member, std::int32_t& out) {
    try {
        switch (member.type()) {
            case Json::stringValue: {
                const char* begin = nullptr;
                const char* end = nullptr;
                if (!member.getString(&begin, &end) || begin == nullptr) {
                    out = 0;
                    return true;
                }
                out = AtolValue(begin, end);
                return true;
            }
            case Json::intValue: {
                const Json::LargestInt v = member.asLargestInt();
                // The range runs from the int32 minimum to the uint32 maximum, so numbers written
                // as unsigned 32-bit values are taken as well.
                if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::uint32_t>::max()) {
                    return false;
                }
                // The upper half keeps its bits and turns negative: 4294967295 becomes -1.
                out = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
                return true;
            }
            case Json::uintValue: {
                const Json::LargestUInt v = member.asLargestUInt();
                if (v > std::numeric_limits<std::uint32_t>::max()) return false;
                out = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
                return true;
            }
            default:
                return false;
        }
    } catch (...) {
        return false;
    }
}

// A real boolean is taken as it is; otherwise any nonzero integer is true. A string goes through
// its leading digits, so "1" is true, while "true" has none and gives false as a valid result.
bool JsonGetBool(const Json::Value& member, bool& out) {
    try {
        if (member.isBool()) {
            out = member.asBool();
            return true;
        }
    } catch (...) {
        return false;
    }
    std::int32_t v;
    if (!JsonGetInt(member, v)) return false;
    out = v != 0;
    return true;
}

bool JsonGetShort(const Json::Value& member, std::int16_t& out) {
    std::int32_t v;
    if (!JsonGetInt(member, v)) return false;
    // Keeps the low 16 bits instead of refusing a large number: 70000 gives 4464, and 65535 gives
    // -1.
    out = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) & 0xFFFF));
    return true;
}

// Numbers are converted directly, without the 32-bit range check of JsonGetInt. A string is read
// as an integer, so "1.5" gives 1.
bool JsonGetFloat(const Json::Value& member, float& out) {
    try {
        const Json::ValueType type = member.type();
        if (type == Json::realValue || type == Json::intValue || type == Json::uintValue) {
            out = static_cast<float>(member.asDouble());
            return true;
        }
    } catch (...) {
        return false;
    }
    std::int32_t v;
    if (!JsonGetInt(member, v)) return false;
    out = static_cast<float>(v);
    return true;
}

bool JsonGetString(const Json::Value& member, std::string& out) {
    try {
        switch (member.type()) {
            case Json::stringValue: {
                const char* begin = nullptr;
                const char* end = nullptr;
                if (!member.getString(&begin, &end) || begin == nullptr) {
                    out.clear();
                } else {
                    // Copied by its two ends, not up to a NUL, so a string holding NUL characters
                    // keeps its full length.
                    out.assign(begin, end);
                }
                return true;
            }
            // Integers become their decimal text; reals and booleans are refused, not formatted.
            case Json::intValue:
                out = std::to_string(member.asLargestInt());
                return true;
            case Json::uintValue:
                out = std::to_string(member.asLargestUInt());
                return true;
            default:
                return false;
        }
    } catch (...) {
        return false;
    }
}

bool JsonGetWString(const Json::Value& member, std::u16string& out) {
    try {
        // A string member is converted from the value's own bytes: every text of a list file
        // comes this way, and a narrow copy of each would only be thrown away.
        if (member.type() == Json::stringValue) {
            const char* begin = nullptr;
            const char* end = nullptr;
            if (!member.getString(&begin, &end) || begin == nullptr) {
                out.clear();
            } else {
                out = Utf8ToWide(std::string_view(begin, static_cast<std::size_t>(end - begin)));
            }
            return true;
        }
        // What is left is an integer, which JsonGetString turns into digits, or a type it refuses;
        // `out` is then untouched.
        std::string text;
        if (!JsonGetString(member, text)) return false;
        out = Utf8ToWide(text);
    } catch (...) {
        return false;
    }
    return true;
}

void JsonSetWString(std::u16string_view text, Json::Value& member) {
    try {
        // The new value is built before the assignment, so a conversion that throws does so before
        // the member is touched.
        member = Json::Value(WideToUtf8(text));
    } catch (...) {
        // Out of memory: the member keeps what it held.
    }
}
