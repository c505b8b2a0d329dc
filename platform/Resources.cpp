/*
 * Finds an embedded resource by scanning the table from the start; the first matching name wins,
 * and the bytes are handed out without copying.
 */
#include "platform/Resources.h"

#include "ResourceTable.h"

namespace platform {
namespace {

bool EqualsNoCaseAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        // Folds only a to z ('a', 97, becomes 'A', 65), independent of the locale; other bytes
        // must match exactly.
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace

std::span<const unsigned char> FindProgramResource(std::string_view name) {
    for (std::size_t i = 0, n = EmbeddedResourceCount(); i < n; ++i) {
        const EmbeddedResource r = EmbeddedResourceAt(i);
        if (EqualsNoCaseAscii(name, r.name)) return {r.data, r.size};
    }
    return {};
}

}  // namespace platform
