#include "online/lyrics/LyricTextCheck.h"

#include <string>

#include "core/io/FileSource.h"
#include "core/util/Trim.h"
#include "online/lyrics/LyricDocument.h"

bool ReadsAsLyricText(std::u16string_view path) {
    FileSource source;
    // One the lyric reader would refuse is no lyric either.
    if (!source.Open(path) || source.GetSize() > LyricDocument::kMaxFileBytes) return false;
    const TextEncoding encoding = source.DetectTextEncoding();
    if (encoding == TextEncoding::None) return false;
    LyricDocument document;
    ByteLockGuard guard(document.lock);
    bool sawText = false;
    std::u16string line;
    while (source.ReadTextLine(line)) {
        for (char16_t c : line) {
            // The code page's converter puts U+FFFD where bytes do not decode.
            if (c == 0 || (c == 0xFFFD && encoding == TextEncoding::Ansi)) return false;
        }
        if (!sawText) {
            const std::u16string_view text = TrimBlanks(line);
            if (!text.empty()) {
                if (text.front() == u'<') return false;
                sawText = true;
            }
        }
        document.ParseLine(line);
    }
    return !document.lines.empty();
}
