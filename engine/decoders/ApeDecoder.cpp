#include "engine/decoders/ApeDecoder.h"

ApeDecoder::ApeDecoder(InputStream& stream, StreamInfo& /*info*/)
    : FfmpegDecoder(stream, ffmpegmodule::OpenRequest{"ape", nullptr, true}) {}
