#pragma once

#include <memory>

#include "engine/decoders/Decoder.h"

class InputStream;
struct StreamInfo;

// The source for what the program's own decoders do not take: WMA and other ASF files, ALAC and
// other MP4 audio, video containers (AVI, MPEG, Matroska, WMV) and any stream an own decoder
// refused. FFmpeg probes the stream among the file demuxers of a fixed list and decodes its first
// audio stream (see FfmpegDecoder). The stream is read from info.dataOffset on, so leading ID3v2
// tags never reach the demuxer; no protocol is opened.
//
// Null when the FFmpeg module cannot be loaded, FFmpeg does not take the stream, or it holds no
// audio of known length (or memory ran out). The graph's building thread.
std::unique_ptr<Decoder> CreateSystemSource(InputStream& stream, const StreamInfo& info);
