#include "engine/decoders/SystemSource.h"

#include <new>

#include "core/io/InputStream.h"
#include "engine/decoders/StreamInfo.h"
#include "engine/decoders/FfmpegDecoder.h"

namespace {

// Demuxers of local media files. Playlist, manifest, image-sequence and concatenation demuxers
// are left out: they open further files or addresses.
constexpr const char* kFileDemuxers =
    "asf,mov,mp4,m4a,3gp,3g2,mj2,avi,mpeg,mpegts,matroska,webm,flv,rm,wav,w64,aiff,au,caf,voc,"
    "ogg,flac,mp3,aac,ac3,eac3,dts,truehd,mlp,ape,tak,tta,wv,mpc,mpc8,amr,xwma,loas";

}  // namespace

std::unique_ptr<Decoder> CreateSystemSource(InputStream& stream, const StreamInfo& info) {
    stream.SetBaseOffset(info.dataOffset > 0 ? info.dataOffset : 0);
    std::unique_ptr<FfmpegDecoder> decoder(
        new (std::nothrow) FfmpegDecoder(stream, ffmpegmodule::OpenRequest{nullptr, kFileDemuxers, false}));
    if (!decoder || decoder->GetLength() == 0) return nullptr;
    return decoder;
}
