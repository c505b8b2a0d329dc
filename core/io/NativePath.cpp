/*
 * Converts paths between UTF-16 and the system's name bytes, refusing an empty path or a NUL
 * beforehand.
 */
#include "core/io/NativePath.h"

#include "core/text/TextConvert.h"

bool ToNativePath(std::u16string_view path, std::string& out) {
    out.clear();
    if (path.empty() || path.find(u'\0') != std::u16string_view::npos) return false;
    return WideToNameBytes(path, out);
}

std::u16string FromNativePath(std::string_view native) { return NameBytesToWide(native); }
