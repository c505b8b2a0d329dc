// Bytes as an ASF file: the header objects and their descriptors.
#include "library/tags/AsfTags.h"
#include "library/tags/TrackInfo.h"
#include "tests/fuzz/FuzzTagStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FileSource source;
    if (!OpenFuzzStream(source, data, size)) return 0;
    TrackInfo asf;
    TouchingSink sink;
    ReadAsfTags(source, asf, &sink);
    return 0;
}
