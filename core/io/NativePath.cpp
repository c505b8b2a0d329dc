#include "core/io/NativePath.h"

#include "core/text/TextConvert.h"

bool ToNativePath(std::u16string_view path, std::string& out) {
    out.clear();
    if (path.empty()) return false;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char16_t c = path[i];
        if (c == 0) return false;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= path.size() || path[i + 1] < 0xDC00 || path[i + 1] > 0xDFFF) return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    out = WideToUtf8(path);
    return true;
}
