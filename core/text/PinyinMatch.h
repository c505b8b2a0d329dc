#pragma once

#include <cstdint>
#include <string_view>

// The pinyin-initial mask of one UTF-16 code unit: bit n (0..25) is set when a Mandarin reading
// of the character begins with the letter 'A' + n. 0 for everything that is not Chinese.
// The table is copied from the program's "CHINESE" resource on first use (once, thread-safely);
// without the resource every mask is 0. Any thread.
std::uint32_t PinyinInitialMask(char16_t unit);

// True when the text contains the pattern, where a letter A-Z of the pattern also matches a
// Chinese character one of whose readings starts with that letter. The text is prepared first
// (search punctuation removed, simplified, ASCII upper-cased); the pattern is used as given, so
// callers prepare it the same way (NormalizeSearchKey, ToSimplifiedChinese, UpperCaseAscii).
// An empty pattern matches any text that is not empty after preparation; an empty prepared text
// matches nothing. Any thread.
bool MatchPinyinInitials(std::u16string_view text, std::u16string_view pattern);
