// Every reader at once: the first byte picks the extension the file is read under, the rest is
// the file. Covers the Vorbis and MPEG readers over their libraries too.
#include "library/tags/ReadTags.h"
#include "library/tags/TrackInfo.h"
#include "tests/fuzz/FuzzTagStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char16_t* const kPaths[] = {u"f.mp3", u"f.ogg", u"f.flac", u"f.ape", u"f.wma",
                                             u"f.m4a", u"f.wv", u"f.bin"};
    if (size < 2) return 0;
    const char16_t* path = kPaths[data[0] % (sizeof(kPaths) / sizeof(kPaths[0]))];
    FileSource source;
    if (!OpenFuzzStream(source, data + 1, size - 1)) return 0;
    TrackInfo info;
    TouchingSink sink;
    ReadTagsFromStream(source, path, &info, &sink);
    return 0;
}
