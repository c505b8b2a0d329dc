#pragma once

#include <cstddef>
#include <string>

// Cleaning of names that become files on disk. Lyric and picture files are looked up by the
// same cleaning that named them, so both sides must call the same function.
//
// A disk name may hold at most 255 bytes, so both functions first keep the longest start of the
// text whose UTF-8 form fits in 255 bytes, never cutting a character or a surrogate pair.
// Pure functions: any thread, no lock.

constexpr std::size_t kMaxFileNameBytes = 255;

// Makes one file name (no folders) from free text, in place: cap at 255 bytes; drop U+0000-U+001F
// and ! " * / : < > ? \ |; trim blanks; turn each leading "." into a space; remove trailing dots;
// trim again. The result may be empty.
void MakeValidFileName(std::u16string& name);

// The file name of free text followed by a fixed extension (".LRC", ".image"): cleaned as
// MakeValidFileName cleans the whole name, except that the stem is first cut (by whole
// characters) so that the name keeps its extension within the 255 bytes. A name that fits is
// exactly what MakeValidFileName gives. A stem that cleans to nothing (empty, blanks, dots, only
// dropped characters) would leave a bare or hidden extension: it is named "_" and eight hex
// digits of its text's hash instead, the same for the same text. Empty for an empty stem.
std::u16string MakeValidFileNameWithExtension(std::u16string_view stem, std::u16string_view extension);

// Cleans a whole path, in place: cap at 255 bytes; drop U+0000-U+001F and " * ? |; trim blanks.
// Separators, colons, angle brackets and "!" stay.
void StripInvalidPathChars(std::u16string& path);

// Shortens the text to the longest start whose UTF-8 form has at most maxBytes bytes, without
// splitting a surrogate pair. A lone surrogate counts as the 3 bytes of its replacement character.
void CapUtf8Bytes(std::u16string& text, std::size_t maxBytes);
