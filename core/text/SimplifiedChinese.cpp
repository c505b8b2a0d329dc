#include "core/text/SimplifiedChinese.h"

#include <array>
#include <memory>
#include <span>

#include "platform/Resources.h"

namespace {

// The table is sorted 4-byte records {traditional, simplified}, both little-endian u16.
constexpr std::size_t kRecordSize = 4;

char16_t LoadLe16(const unsigned char* p) { return static_cast<char16_t>(p[0] | (p[1] << 8)); }

std::span<const unsigned char> Table() {
    static const std::span<const unsigned char> table = platform::FindProgramResource("SIMPLIFIED");
    return table;
}

// The form of every code unit, filled from the table on first use (once, thread-safely): the
// search filter maps each character of every title it looks at, so a lookup must cost one read.
using FormMap = std::array<char16_t, 65536>;

std::unique_ptr<FormMap> BuildFormMap() {
    auto map = std::make_unique<FormMap>();
    for (std::size_t i = 0; i < map->size(); ++i) (*map)[i] = static_cast<char16_t>(i);
    const std::span<const unsigned char> table = Table();
    // Backwards, so that of two records for one unit the first one wins.
    for (std::size_t r = table.size() / kRecordSize; r-- > 0;) {
        const unsigned char* record = table.data() + r * kRecordSize;
        (*map)[LoadLe16(record)] = LoadLe16(record + 2);
    }
    return map;
}

const FormMap& Forms() {
    static const std::unique_ptr<FormMap> map = BuildFormMap();
    return *map;
}

}  // namespace

char16_t SimplifiedForm(char16_t unit) { return Forms()[unit]; }

void ToSimplifiedChinese(std::u16string& text) {
    if (text.size() >= kMaxSimplifiedUnits) return;
    for (char16_t& c : text) {
        // Nothing below the CJK radicals has a simplified form; ASCII stays cheap.
        if (c >= 0x2E80) c = SimplifiedForm(c);
    }
}
