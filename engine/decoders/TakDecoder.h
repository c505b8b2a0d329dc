#pragma once

#include "engine/decoders/FfmpegDecoder.h"

struct StreamInfo;

// TAK through FFmpeg's TAK demuxer and decoder, in the program's FFmpeg module (loaded from the
// program's own folder on first use; nothing is written to or loaded from a temporary folder).
// Delivers the stream's own PCM; seeks to the sample. Length 0 when the module cannot be loaded.
// Same thread rules as Decoder.
class TakDecoder final : public FfmpegDecoder {
public:
    TakDecoder(InputStream& stream, StreamInfo& info);
};
