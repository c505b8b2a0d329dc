#pragma once

#include <cstdint>

#include "engine/decoders/CodecType.h"

// What the decoder factory learns about a stream, for the graph that opened it: the codec type it
// detected (Wma for an ASF file, whatever the extension said) and where the audio payload begins
// behind leading ID3v2 tags and zero padding. The graph empties it before each build and keeps
// its own fields beside these.
struct StreamInfo {
    CodecType codecType = CodecType::None;
    std::int64_t dataOffset = 0;  // 0 when the stream has no leading tags or padding
};
