#pragma once

#include "engine/decoders/ffmpeg/FfmpegDecoder.h"

struct StreamInfo;

// TAK through FFmpeg's TAK demuxer and decoder: nothing is written to a temporary folder and no
// library is loaded at run time. Delivers the stream's own PCM; seeks to the sample. Same thread
// rules as Decoder.
class TakDecoder final : public FfmpegDecoder {
public:
    TakDecoder(InputStream& stream, StreamInfo& info);
};
