#include "core/text/SimplifiedChinese.h"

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

}  // namespace

char16_t SimplifiedForm(char16_t unit) {
    const std::span<const unsigned char> table = Table();
    std::size_t lo = 0, hi = table.size() / kRecordSize;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const char16_t key = LoadLe16(table.data() + mid * kRecordSize);
        if (key == unit) return LoadLe16(table.data() + mid * kRecordSize + 2);
        if (key < unit) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return unit;
}

void ToSimplifiedChinese(std::u16string& text) {
    if (text.size() >= kMaxSimplifiedUnits) return;
    for (char16_t& c : text) {
        // Nothing below the CJK radicals has a simplified form; ASCII stays cheap.
        if (c >= 0x2E80) c = SimplifiedForm(c);
    }
}
