#include "library/playlists/FileUri.h"

#include "core/io/NativePath.h"
#include "core/text/TextCleanup.h"
#include "core/text/TextConvert.h"

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%XX" to its byte; a '%' not followed by two hex digits stays as it is.
std::string PercentDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high << 4 | low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace

FileUriKind FileUriToPath(std::u16string_view text, std::u16string& path) {
    path.clear();
    if (!StartsWithNoCase(text, u"file:")) return FileUriKind::NotFileUri;
    std::u16string_view rest = text.substr(5);
    if (rest.substr(0, 2) == u"//") {
        // The authority runs to the next '/': empty or "localhost" is this machine.
        rest.remove_prefix(2);
        const std::size_t slash = rest.find(u'/');
        const std::u16string_view host = rest.substr(0, slash);
        if (!host.empty() && !(host.size() == 9 && StartsWithNoCase(host, u"localhost")))
            return FileUriKind::Unusable;
        if (slash == std::u16string_view::npos) return FileUriKind::Unusable;
        rest.remove_prefix(slash);
    } else if (rest.empty() || rest[0] != u'/') {
        return FileUriKind::NotFileUri;  // "file:name.mp3" is a relative file name
    }
    // The bytes of the name, which need not be UTF-8 (a name on disk is what it is).
    std::string encoded;
    if (!WideToNameBytes(rest, encoded)) return FileUriKind::Unusable;
    const std::string bytes = PercentDecode(encoded);
    if (bytes.find('\0') != std::string::npos) return FileUriKind::Unusable;
    path = FromNativePath(bytes);
    return FileUriKind::LocalFile;
}
