#pragma once

#include <json/json.h>

#include <string>
#include <string_view>

// Texts that may name a file whose name is not UTF-8 (its bytes held as byte units, see
// TextConvert.h). A JSON string holds UTF-8 only, so such a text is written twice: under its key
// as it is shown (NameForDisplay: what older builds read and show), and under its key followed
// by "_bytes" in a form that gives it back exactly: the text with each byte unit written as "%"
// and two upper-case hex digits and each "%" as "%25". A text without byte units is written once,
// as JsonSetWString writes it. Pure functions; any thread.

// Writes `text` into `object` under `key` (and key + "_bytes" when needed).
void JsonSetNameText(std::u16string_view text, Json::Value& object, std::string_view key);

// The text of a "_bytes" member; false, `out` as it was, when the member is no string of that
// form (a "%" without two hex digits, or one that gives a byte below 0x80 other than "%").
bool JsonGetNameBytes(const Json::Value& member, std::u16string& out);

// The key of the exact form of `key`'s text.
std::string NameBytesKey(std::string_view key);

// The two texts written for a text that holds byte units: the shown form and the exact one.
std::u16string NameTextShown(std::u16string_view text);
std::u16string NameTextExact(std::u16string_view text);
