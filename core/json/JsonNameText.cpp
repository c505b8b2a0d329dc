/*
 * Carries file names with undecodable bytes through JSON by way of a percent form and back.
 * JsonSetNameText writes that form beside the shown one only when the text holds byte units, and
 * JsonGetNameBytes undoes it. Since "%" itself is escaped too, each "%" in the exact form starts
 * an escape, and decoding needs no guess.
 */
#include "core/json/JsonNameText.h"

#include "core/json/JsonGetters.h"
#include "core/text/PercentEscapes.h"
#include "core/text/TextConvert.h"

namespace {

constexpr char16_t kHex[] = u"0123456789ABCDEF";

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

std::string NameBytesKey(std::string_view key) { return std::string(key) + "_bytes"; }

std::u16string NameTextShown(std::u16string_view text) { return NameForDisplay(text); }

std::u16string NameTextExact(std::u16string_view text) {
    std::u16string exact;
    exact.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A low surrogate that follows a high one is half of an ordinary pair and is copied. A
        // lone 0xDCE9 is byte 0xE9 and becomes "%E9".
        const bool byteUnit = c >= 0xDC80 && c <= 0xDCFF && !(i > 0 && IsHighSurrogate(text[i - 1]));
        if (byteUnit || c == u'%') {
            const unsigned byte = byteUnit ? c - 0xDC00u : 0x25u;
            exact.push_back(u'%');
            exact.push_back(kHex[byte >> 4]);
            exact.push_back(kHex[byte & 0xF]);
        } else {
            exact.push_back(c);
        }
    }
    return exact;
}

void JsonSetNameText(std::u16string_view text, Json::Value& object, std::string_view key) {
    const std::string name(key);
    if (!HoldsNameBytes(text)) {
        JsonSetWString(text, object[name]);
        return;
    }
    JsonSetWString(NameTextShown(text), object[name]);
    JsonSetWString(NameTextExact(text), object[NameBytesKey(key)]);
}

bool JsonGetNameBytes(const Json::Value& member, std::u16string& out) {
    // JsonGetWString would also accept an integer member, as its decimal text.
    if (!member.isString()) return false;
    std::u16string exact;
    if (!JsonGetWString(member, exact)) return false;
    std::u16string text;
    text.reserve(exact.size());
    for (std::size_t i = 0; i < exact.size(); ++i) {
        if (exact[i] != u'%') {
            text.push_back(exact[i]);
            continue;
        }
        if (i + 2 >= exact.size() || HexDigitValue(exact[i + 1]) < 0 || HexDigitValue(exact[i + 2]) < 0)
            return false;
        const int byte = HexDigitValue(exact[i + 1]) * 16 + HexDigitValue(exact[i + 2]);
        // NameTextExact writes no such escape: "%41" is refused instead of becoming a second
        // spelling of "A".
        if (byte != 0x25 && byte < 0x80) return false;
        text.push_back(byte == 0x25 ? u'%' : static_cast<char16_t>(0xDC00 + byte));
        i += 2;
    }
    // Assigned only after the whole text has decoded, so a refusal leaves `out` untouched.
    out = std::move(text);
    return true;
}
