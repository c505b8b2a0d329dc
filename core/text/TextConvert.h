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

// Strict: false (and `out` empty) when the bytes are not all valid in the legacy code page.
bool TryAnsiToWide(std::string_view text, std::u16string& out);

// The bytes of file names. A name on disk is a string of bytes that is UTF-8 by convention only:
// a Windows archive extracted in the C locale, or an old disk, holds names in GBK. Such a name
// must name its file after any round trip through the program's text, so the bytes that are no
// part of a whole UTF-8 sequence (always 0x80-0xFF) become the lone surrogates U+DC80-U+DCFF,
// which no UTF-8 text decodes to, and turning the text back restores them; the rest is UTF-8.
// Pure functions, any thread.
std::u16string NameBytesToWide(std::string_view bytes);
// The bytes of a name: UTF-8, with every byte unit (U+DC80-U+DCFF standing alone) written as its
// byte. False, `out` empty, when the text holds any other lone surrogate.
bool WideToNameBytes(std::u16string_view text, std::string& out);
// True when the text holds a byte unit.
bool HoldsNameBytes(std::u16string_view text);
// How a name is shown: unchanged when it holds no byte unit; otherwise each part between "/" that
// holds one is read whole in the legacy code page when its bytes are valid there (GBK names),
// else with U+FFFD for each of those bytes.
std::u16string NameForDisplay(std::u16string_view text);

// True when the bytes are well-formed UTF-8: whole sequences, no overlong forms,
// no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);
