#include "library/playlists/FileUri.h"

#include "core/io/NativePath.h"
#include "core/text/PercentEscapes.h"
#include "core/text/TextCleanup.h"
#include "core/text/TextConvert.h"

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
    const std::string bytes = PercentDecodeBytes(encoded);
    if (bytes.find('\0') != std::string::npos) return FileUriKind::Unusable;
    path = FromNativePath(bytes);
    return FileUriKind::LocalFile;
}
