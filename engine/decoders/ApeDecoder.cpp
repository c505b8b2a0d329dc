#include "engine/decoders/ApeDecoder.h"

ApeDecoder::ApeDecoder(InputStream& stream, StreamInfo& /*info*/)
    : FfmpegDecoder(stream, FfmpegInput::Options{"ape", nullptr}, true) {}
