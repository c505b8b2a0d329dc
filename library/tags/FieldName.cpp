/*
 * Folds ASCII letters by hand for tag name comparison, so the locale has no say and UTF-8 bytes
 * above 127 must match exactly.
 */
#include "library/tags/FieldName.h"

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool StartsWithFieldName(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (Upper(text[i]) != Upper(prefix[i])) return false;
    }
    return true;
}

bool SameFieldName(std::string_view a, std::string_view b) {
    // Equal sizes turn the prefix test into a whole-name test.
    return a.size() == b.size() && StartsWithFieldName(a, b);
}
