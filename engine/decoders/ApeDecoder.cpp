#include "engine/decoders/ApeDecoder.h"

#include "core/io/InputStream.h"
#include "library/tags/ApeFileInfo.h"

namespace {

// Where the file's own bytes end, as its header counts them; read before FFmpeg opens the
// stream, which then starts again from 0. FFmpeg's demuxer would take everything up to the end
// of the file for the last frame.
std::int64_t FileEnd(InputStream& stream) {
    const long long end = ReadApeFileEnd(stream);
    stream.Seek(0, InputStream::kSeekFromStart);
    return end;
}

}  // namespace

ApeDecoder::ApeDecoder(InputStream& stream, StreamInfo& /*info*/)
    : FfmpegDecoder(stream, ffmpegmodule::OpenRequest{"ape", nullptr, true}, FileEnd(stream)) {}
