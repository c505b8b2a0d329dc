/*
 * Asks FFmpeg for the "tak" demuxer by name; FfmpegDecoder does the rest.
 */
#include "engine/decoders/TakDecoder.h"

TakDecoder::TakDecoder(InputStream& stream, StreamInfo& /*info*/)
    : FfmpegDecoder(stream, ffmpegmodule::OpenRequest{"tak", nullptr, true}) {}
