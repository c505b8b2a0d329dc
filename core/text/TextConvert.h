#pragma once

#include <string>
#include <string_view>

// Conversions between the program's UTF-16 text and the narrow encodings of files,
// JSON and URLs. Bad input is replaced by U+FFFD (or '?' in the ANSI code page);
// a partly bad text never converts to an empty result.

std::u16string Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::u16string_view text);

// The "ANSI code page" of legacy content (ID3v1, CUE, M3U and LRC files that are not UTF-8,
// ZIP member names): GB18030 unless configured otherwise. File names are UTF-8, not this.
std::u16string AnsiToWide(std::string_view text);
std::string WideToAnsi(std::u16string_view text);

// Chooses the legacy code page by its iconv name ("GB18030", "CP1252", ...).
// Returns false, keeping the current one, when the name is unknown.
bool SetAnsiCodePage(const std::string& name);
std::string GetAnsiCodePage();

// True when the bytes are well-formed UTF-8: whole sequences, no overlong forms,
// no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);
