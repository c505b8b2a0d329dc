/*
 * Turns typed text into a search key and tests entry texts against it.
 */
#include "app/lists/ListFilter.h"

#include "core/text/PinyinMatch.h"
#include "core/text/SimplifiedChinese.h"
#include "core/text/TextCleanup.h"
#include "core/util/SearchKey.h"

std::u16string ListFilterKey(std::u16string_view typed) {
    std::u16string key = NormalizeSearchKey(typed);
    ToSimplifiedChinese(key);
    UpperCaseAscii(key);
    return key;
}

bool ListFilterMatches(std::u16string_view text, std::u16string_view key) {
    // Both empty tests come first, so the matcher is never called with an empty string.
    return !text.empty() && !key.empty() && MatchPinyinInitials(text, key);
}
