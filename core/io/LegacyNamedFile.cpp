/*
 * Resolves an absolute path part by part when no file has it as written. FindLegacyNamedFile
 * extends the path found so far and asks the disk about each part, taking the form from
 * LegacyNameOnDisk only when the written name is missing and the legacy one exists. The joined
 * result must then answer as a file, or the original path is returned.
 */
#include "core/io/LegacyNamedFile.h"

#include <sys/stat.h>

#include "core/io/FileSize.h"
#include "core/io/NativePath.h"
#include "core/text/TextConvert.h"

namespace {

bool Exists(const std::string& native) {
    struct stat st;
    return ::stat(native.c_str(), &st) == 0;
}

}  // namespace

std::u16string LegacyNameOnDisk(std::u16string_view name) {
    bool ascii = true;
    for (char16_t c : name) ascii = ascii && c < 0x80;
    if (ascii || HoldsNameBytes(name)) return {};
    const std::string bytes = WideToAnsi(name);
    // The code page lacks a character when its bytes do not read back as the name.
    std::u16string back;
    if (!TryAnsiToWide(bytes, back) || back != name) return {};
    return FromNativePath(bytes);
}

std::u16string FindLegacyNamedFile(std::u16string_view path) {
    std::int64_t size = 0;
    if (path.empty() || path.front() != u'/' || TryGetFileSize(path, size)) return std::u16string(path);
    std::string found;
    for (std::size_t begin = 1; begin <= path.size();) {
        std::size_t end = path.find(u'/', begin);
        if (end == std::u16string_view::npos) end = path.size();
        const std::u16string_view part = path.substr(begin, end - begin);
        std::string written, legacy;
        // An empty part, as in "/a//b", fails the conversion too, but it is kept and leaves its
        // slash in place.
        if (!ToNativePath(part, written) && !part.empty()) return std::u16string(path);
        const std::u16string legacyPart = LegacyNameOnDisk(part);
        found.push_back('/');
        if (Exists(found + written) || legacyPart.empty() || !ToNativePath(legacyPart, legacy) ||
            !Exists(found + legacy)) {
            found += written;
        } else {
            found += legacy;
        }
        if (end == path.size()) break;
        begin = end + 1;
    }
    std::u16string result = FromNativePath(found);
    return TryGetFileSize(result, size) ? result : std::u16string(path);
}
