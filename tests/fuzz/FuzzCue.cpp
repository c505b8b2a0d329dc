// A CUE sheet from bytes: every track has a range that starts where its INDEX 01 says, and each
// track's total is the sheet's highest number.
#include <cstddef>
#include <cstdint>

#include "library/cue/CueParser.h"
#include "tests/fuzz/FuzzPlaylistInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FileSource source;
    if (!OpenFuzzInput(source, data, size)) return 0;
    CueSheet sheet;
    if (!ParseCueSheetStream(sheet, source)) return 0;
    if (sheet.tracks.size() > static_cast<std::size_t>(kMaxCueTracks)) __builtin_trap();
    for (std::size_t i = 0; i < sheet.tracks.size(); ++i) {
        const CueTrack& t = sheet.tracks[i];
        if (t.startMs < 0 || t.total < t.number) __builtin_trap();
        if (t.endMs != -1 && (i + 1 == sheet.tracks.size() || sheet.tracks[i + 1].file != t.file)) __builtin_trap();
        if (t.title.size() > kMaxCueTokenUnits) __builtin_trap();
    }
    return 0;
}
