#pragma once

#include <string_view>

// Whether a downloaded file reads as a lyric before it takes the place of one: the lyric reader
// decodes it (a text in an 8-bit code page that has bytes the page cannot decode, or a text with
// NUL characters, is some other file), its first non-blank character does not open markup (an
// HTML or XML page answered in place of the lyric), and it holds at least one time-stamped line.
// False when the file cannot be opened, is empty or is larger than a lyric file may be
// (LyricDocument::kMaxFileBytes). Any thread; reads the whole file.
bool ReadsAsLyricText(std::u16string_view path);
