#pragma once

#include <cstdint>
#include <memory>

#include "engine/decoders/CodecType.h"
#include "engine/decoders/Decoder.h"
#include "engine/decoders/StreamInfo.h"

// Where the factory leaves what it built: the source pin of a graph holds one. The decoder is
// owned; the stream information belongs to the graph. Times are in 100-ns units.
struct DecoderSlot {
    std::unique_ptr<Decoder> decoder;
    CodecType codecType = CodecType::None;
    StreamInfo* info = nullptr;  // required by CreateDecoder
    std::int64_t duration = 0;
    std::int64_t startTime = 0;
    std::int64_t stopTime = 0;
};
