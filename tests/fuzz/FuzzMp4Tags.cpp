// Bytes as an MP4 file: the box walk, the ilst names and the cover.
#include "library/tags/Mp4Ilst.h"
#include "library/tags/TrackInfo.h"
#include "tests/fuzz/FuzzTagStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FileSource source;
    if (!OpenFuzzStream(source, data, size)) return 0;
    TrackInfo result;
    TouchingSink sink;
    ReadMp4Tags(source, result, &sink);
    return 0;
}
