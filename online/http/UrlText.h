#pragma once

#include <string>
#include <string_view>

// Helpers with which callers build request addresses and signatures; each appends to `out`.
// The wide forms take a UTF-16 text or string alike. Pure functions; any thread.

void AppendDecimal(std::string& out, long long value);
// Every byte of the text's UTF-8 form as "%" and two lower-case hex digits, letters included.
void AppendPercentEncoded(std::string& out, std::u16string_view text);
void AppendPercentEncodedUtf8(std::string& out, std::string_view utf8);
void AppendUtf8(std::string& out, std::u16string_view text);
// The MD5 of the bytes as 32 lower-case hex digits.
void AppendMd5Hex(std::string& out, std::string_view bytes);
// The first network adapter's hardware address as 12 lower-case hex digits; zeros when none.
void AppendMacHex(std::string& out);
