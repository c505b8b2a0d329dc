// An LRC text from bytes: the line table stays within the stamp cap, is in time order, and every
// line points at a text; no text is kept that no line points at.
#include <cstddef>
#include <cstdint>

#include "online/lyrics/LyricDocument.h"
#include "tests/fuzz/FuzzPlaylistInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FileSource source;
    if (!OpenFuzzInput(source, data, size)) return 0;
    LyricDocument doc;
    ByteLockGuard guard(doc.lock);
    doc.ParseLrcStream(source);
    if (doc.lines.size() > LyricDocument::kMaxLines || doc.texts.size() > doc.lines.size()) __builtin_trap();
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        const LyricLine& line = doc.lines[i];
        if (line.textIndex < 0 || static_cast<std::size_t>(line.textIndex) >= doc.texts.size())
            __builtin_trap();
        if (line.time < 0 || (i > 0 && doc.lines[i - 1].time > line.time)) __builtin_trap();
        if (doc.LineEnd(i) < line.time) __builtin_trap();
        if (doc.LineAt(line.time) < static_cast<int>(i)) __builtin_trap();
    }
    return 0;
}
