#pragma once

#include <cstddef>
#include <string>

// Texts of this many UTF-16 units or more are left as they are by ToSimplifiedChinese: search
// queries, tag fields and list names are far shorter, and a limit keeps the cost of one call
// bounded.
constexpr std::size_t kMaxSimplifiedUnits = 4096;

// Replaces, in place, each traditional Chinese character that has a different simplified form
// with that form (one code unit for one, from the program's "SIMPLIFIED" table). Everything
// else, surrogate pairs included, is kept. A text of kMaxSimplifiedUnits or more, or a missing
// table, leaves the text unchanged. Any thread.
void ToSimplifiedChinese(std::u16string& text);

// The simplified form of one code unit, or the unit itself.
char16_t SimplifiedForm(char16_t unit);
