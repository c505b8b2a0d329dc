#include "library/tags/TagFill.h"

#include <limits>

#include "core/text/TextCleanup.h"
#include "core/text/TextConvert.h"

namespace {

template <typename Char>
std::int64_t ParseDecimal(std::basic_string_view<Char> text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= 9 && text[i] <= 13))) ++i;
    if (i < text.size() && text[i] == '+') ++i;
    std::int64_t value = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > std::numeric_limits<std::int32_t>::max()) return -1;
        any = true;
    }
    return any ? value : -1;
}

}  // namespace

void FillText(std::u16string& field, std::string_view utf8) {
    if (!field.empty() || utf8.empty()) return;
    FillWideText(field, Utf8ToWide(utf8));
}

// Control characters in a tag (a stray byte of a broken tagger, a zero inside a field) would end
// up in the list file and in every label that shows the text: they are dropped when the text is
// stored. A text of nothing else leaves the field empty for a later value.
void FillWideText(std::u16string& field, std::u16string_view text) {
    if (!field.empty() || text.empty()) return;
    field = StripControlCharacters(text);
}

std::int64_t ParseLeadingDecimal(std::string_view text) { return ParseDecimal(text); }
std::int64_t ParseLeadingDecimal(std::u16string_view text) { return ParseDecimal(text); }

void FillNumberValue(std::uint16_t& field, std::uint64_t value) {
    if (field != 0 || value == 0 || value > 0xFFFF) return;
    field = static_cast<std::uint16_t>(value);
}

void FillNumber(std::uint16_t& field, std::string_view decimal) {
    if (field != 0) return;
    const std::int64_t value = ParseDecimal(decimal);
    if (value > 0) FillNumberValue(field, static_cast<std::uint64_t>(value));
}

void FillWideNumber(std::uint16_t& field, std::u16string_view decimal) {
    if (field != 0) return;
    const std::int64_t value = ParseDecimal(decimal);
    if (value > 0) FillNumberValue(field, static_cast<std::uint64_t>(value));
}

void FillDuration(std::int32_t& field, std::int64_t ms) {
    if (field >= 0 || ms < 0 || ms > std::numeric_limits<std::int32_t>::max()) return;
    field = static_cast<std::int32_t>(ms);
}
