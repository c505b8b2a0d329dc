/*
 * Appends text pieces to a caller's string: numbers, UTF-8, percent-encoded bytes, an MD5 and the
 * network adapter's address, the hex digits of the encoded bytes and the address coming from one
 * shared helper.
 */
#include "online/http/UrlText.h"

#include <array>
#include <cstdint>

#include "core/text/Md5.h"
#include "core/text/TextConvert.h"
#include "core/util/AdapterMac.h"

namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendHexByte(std::string& out, std::uint8_t b) {
    // The high half goes first: 0xE9 gives 14, then 9, so "e9".
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 0xF]);
}

}  // namespace

void AppendDecimal(std::string& out, long long value) { out += std::to_string(value); }

void AppendPercentEncodedUtf8(std::string& out, std::string_view utf8) {
    for (unsigned char c : utf8) {
        out.push_back('%');
        AppendHexByte(out, c);
    }
}

void AppendPercentEncoded(std::string& out, std::u16string_view text) {
    AppendPercentEncodedUtf8(out, WideToUtf8(text));
}

void AppendUtf8(std::string& out, std::u16string_view text) { out += WideToUtf8(text); }

void AppendMd5Hex(std::string& out, std::string_view bytes) { out += Md5Hex(Md5Digest(bytes)); }

void AppendMacHex(std::string& out) {
    // Starts as six zero bytes, so twelve digits come out even when the read fills nothing in.
    std::array<std::uint8_t, 6> address{};
    ReadAdapterMac(address);
    for (std::uint8_t b : address) AppendHexByte(out, b);
}
