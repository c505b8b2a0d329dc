#pragma once

#include <cstdint>

#include "engine/decoders/ffmpeg/FfmpegModuleApi.h"

extern "C" {
#include <libavformat/avformat.h>
}

// Picks the demuxer for a stream from its first bytes, the way avformat_open_input's own probe
// does (a growing look, 2 KiB first, up to kMaxProbeBytes, until one demuxer is sure enough), but
// on a buffer of its own. FFmpeg's own probe leaves its look-ahead behind as the I/O context's
// buffer, which then takes in every read shorter than the look: a cover or an attachment read in
// one go would reach the reading side as many buffer fills, like a demuxer walking a damaged file
// chunk by chunk, and could not be told from it.
//
// Reads from the source's position 0 and seeks it back there; null when no demuxer takes the
// bytes, or the source fails. The caller's thread.
const AVInputFormat* ProbeInputFormat(const ffmpegmodule::ByteSource& source);

// As much as the probe ever looks at: FFmpeg's own default.
constexpr std::int64_t kMaxProbeBytes = 1 << 20;
