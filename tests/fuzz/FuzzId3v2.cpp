// Bytes as the start of an MPEG stream: every ID3v2 tag parsed, linked and applied to a record.
#include "library/tags/Id3v2Apply.h"
#include "library/tags/Mp3TagParser.h"
#include "library/tags/TrackInfo.h"
#include "tests/fuzz/FuzzTagStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Id3v2Data parsed;
    std::size_t consumed = 0;
    Mp3TagParser::ParseBuffer(data, size, parsed, consumed);

    FileSource source;
    if (!OpenFuzzStream(source, data, size)) return 0;
    Id3v2Data streamed;
    Mp3TagParser::ParseTags(source, streamed);
    Mp3TagParser::LinkFields(streamed);
    TrackInfo record;
    TouchingSink sink;
    ApplyId3v2Data(streamed, record, &sink);
    return 0;
}
