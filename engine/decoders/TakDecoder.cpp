#include "engine/decoders/TakDecoder.h"

TakDecoder::TakDecoder(InputStream& stream, StreamInfo& /*info*/)
    : FfmpegDecoder(stream, FfmpegInput::Options{"tak", nullptr}, true) {}
