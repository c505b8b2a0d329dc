// Bytes as a FLAC file: libFLAC's metadata over the program's stream callbacks.
#include "library/tags/FlacTags.h"
#include "library/tags/TrackInfo.h"
#include "tests/fuzz/FuzzTagStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FileSource source;
    if (!OpenFuzzStream(source, data, size)) return 0;
    TrackInfo flac;
    TouchingSink sink;
    ReadFlacTags(source, flac, &sink);
    return 0;
}
