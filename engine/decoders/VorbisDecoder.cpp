#include "engine/decoders/VorbisDecoder.h"

#include <vorbis/vorbisfile.h>

#include <new>

#include "core/io/InputStream.h"
#include "library/tags/VorbisFileReads.h"

struct VorbisDecoder::File {
    OggWindow window;
    OggVorbis_File vf{};
    bool open = false;
    ~File() {
        if (open) ov_clear(&vf);
    }
};

namespace {

// Refills stop when the buffer has less room than one read of this size.
constexpr std::uint32_t kReadPiece = 4096;

}  // namespace

VorbisDecoder::VorbisDecoder(InputStream& stream, StreamInfo& /*info*/)
    : BufferedDecoder(kBufferBytes), stream_(stream) {
    frameBytes_ = 4;
    std::unique_ptr<File> file(new (std::nothrow) File);
    if (!file) return;
    if (OpenVorbisFile(stream_, file->window, file->vf) != 0) return;
    file->open = true;
    const vorbis_info* vi = ov_info(&file->vf, 0);
    const ogg_int64_t total = ov_pcm_total(&file->vf, -1);
    if (!vi || vi->channels <= 0 || vi->rate <= 0 || total <= 0) return;
    frameBytes_ = static_cast<std::uint32_t>(vi->channels) * 2;
    totalFrames_ = static_cast<std::uint64_t>(total);
    SetFormat(0, 16, static_cast<std::uint16_t>(vi->channels), static_cast<std::uint32_t>(vi->rate));
    file_ = std::move(file);
}

VorbisDecoder::~VorbisDecoder() = default;

// Several library reads per refill, so that a refill fills most of the buffer.
std::uint32_t VorbisDecoder::Refill(std::uint8_t* out, std::uint32_t capacity) {
    std::uint32_t filled = 0;
    while (capacity - filled >= kReadPiece) {
        int bitstream = 0;
        const long got = ov_read(&file_->vf, reinterpret_cast<char*>(out + filled), static_cast<int>(kReadPiece), 0, 2, 1,
                                 &bitstream);
        if (got == OV_HOLE) continue;  // a gap in the data: go on behind it
        if (got <= 0) break;
        filled += static_cast<std::uint32_t>(got);
    }
    return filled / frameBytes_ * frameBytes_;
}

int VorbisDecoder::Seek(std::uint64_t position) {
    if (!TakeSeekMark()) return kOk;
    ClearBuffer();
    if (!file_) return kFailed;
    return ov_pcm_seek(&file_->vf, static_cast<ogg_int64_t>(position / frameBytes_)) == 0 ? kOk : kFailed;
}
