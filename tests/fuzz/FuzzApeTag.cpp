// Bytes as the end of a file: the APE tag, the ID3v1 tag, Lyrics3 lyrics, and as the start of a
// Monkey's Audio file: its header's duration.
#include "library/tags/ApeFileInfo.h"
#include "library/tags/ApeTag.h"
#include "library/tags/Lyrics3.h"
#include "library/tags/TrackInfo.h"
#include "tests/fuzz/FuzzTagStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FileSource source;
    if (!OpenFuzzStream(source, data, size)) return 0;
    TrackInfo ape, id3v1;
    TouchingSink sink;
    ReadApeTag(source, ape, id3v1, &sink);
    if (FindTrailingTagsStart(source) > source.GetSize()) __builtin_trap();
    ReadLyrics3(source, &sink);
    ReadApeDurationMs(source);
    return 0;
}
