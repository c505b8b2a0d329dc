#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>
#include <string_view>

// Lenient typed reads of JSON members. A getter never throws; it returns false when the member is
// absent (null) or of a type it does not take, and then leaves `out` as it was, so that callers
// keep their defaults. Pure functions; any thread.
//
// The integer rules, shared by every getter that falls back to JsonGetInt:
// - a string member is read as the C library's atol reads it (leading blanks, a sign, the leading
//   digits; 0 and true when there are none), saturated to the 32-bit range;
// - an integer member from -2^31 to 2^32 - 1 gives its low 32 bits (so 4294967295 gives -1);
//   a larger one, a real, a boolean, an array or an object gives false.

// The member `key` of `object`, or a null value when `object` is not an object or lacks the key.
const Json::Value& JsonMember(const Json::Value& object, const char* key);

// A boolean member's value; otherwise what JsonGetInt accepts, non-zero being true.
bool JsonGetBool(const Json::Value& member, bool& out);
bool JsonGetInt(const Json::Value& member, std::int32_t& out);
// JsonGetInt, keeping the low 16 bits (70000 gives 4464).
bool JsonGetShort(const Json::Value& member, std::int16_t& out);
// A real member in single precision; an integer member's value; a string as JsonGetInt reads it.
bool JsonGetFloat(const Json::Value& member, float& out);
// A string member's bytes as they are (UTF-8); an integer member's decimal text (its full value);
// anything else false.
bool JsonGetString(const Json::Value& member, std::string& out);
// JsonGetString, converted from UTF-8.
bool JsonGetWString(const Json::Value& member, std::u16string& out);

// Stores the text as a JSON string of its UTF-8 form.
void JsonSetWString(std::u16string_view text, Json::Value& member);
