#pragma once

#include "engine/decoders/FfmpegDecoder.h"

struct StreamInfo;

// Monkey's Audio: FFmpeg's APE demuxer and decoder, in the program's FFmpeg module (the library
// of its authors is not packaged here). Delivers the file's own PCM (8, 16, 24 or 32 bits, its
// channels and rate); seeks to the block. Reads no further than the file's header says its own
// bytes go. Length 0 when the module cannot be loaded. Same thread rules as Decoder.
class ApeDecoder final : public FfmpegDecoder {
public:
    ApeDecoder(InputStream& stream, StreamInfo& info);
};
