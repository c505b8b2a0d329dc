#pragma once

#include "engine/decoders/ffmpeg/FfmpegDecoder.h"

struct StreamInfo;

// Monkey's Audio: FFmpeg's APE demuxer and decoder (the library of its authors is not packaged
// here). Delivers the file's own PCM (8, 16, 24 or 32 bits, its channels and rate); seeks to the
// block. Same thread rules as Decoder.
class ApeDecoder final : public FfmpegDecoder {
public:
    ApeDecoder(InputStream& stream, StreamInfo& info);
};
