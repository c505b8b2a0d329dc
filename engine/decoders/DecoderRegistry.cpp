#include "engine/decoders/DecoderRegistry.h"

#include <new>

#include "engine/decoders/AacDecoder.h"
#include "engine/decoders/ApeDecoder.h"
#include "engine/decoders/DtsDecoder.h"
#include "engine/decoders/FlacDecoder.h"
#include "engine/decoders/Mp3Decoder.h"
#include "engine/decoders/MpcDecoder.h"
#include "engine/decoders/PureDecoder.h"
#include "engine/decoders/TakDecoder.h"
#include "engine/decoders/TtaDecoder.h"
#include "engine/decoders/VorbisDecoder.h"
#include "engine/decoders/WavDecoder.h"
#include "engine/decoders/WavPackDecoder.h"

namespace {

template <typename T>
std::unique_ptr<Decoder> Make(InputStream& stream, StreamInfo& info) {
    return std::unique_ptr<Decoder>(new (std::nothrow) T(stream, info));
}

// Each decoder is one row (one file in this folder). A type without a row has no own decoder:
// the graph hands such a stream to the system source.
constexpr DecoderRow kRows[] = {
    {CodecType::Aac, CodecType::Aac, &Make<AacDecoder>},
    {CodecType::Ape, CodecType::Ape, &Make<ApeDecoder>},
    {CodecType::Dts, CodecType::Dts, &Make<DtsDecoder>},
    {CodecType::Flac, CodecType::Flac, &Make<FlacDecoder>},
    {CodecType::Mpeg, CodecType::Mpeg, &Make<Mp3Decoder>},
    {CodecType::Musepack, CodecType::Musepack, &Make<MpcDecoder>},
    // An .ogg file may hold FLAC instead of Vorbis.
    {CodecType::Vorbis, CodecType::Vorbis, &Make<VorbisDecoder>},
    {CodecType::Vorbis, CodecType::Flac, &Make<FlacDecoder>},
    {CodecType::Pure, CodecType::Pure, &Make<PureDecoder>},
    {CodecType::Tak, CodecType::Tak, &Make<TakDecoder>},
    {CodecType::Tta, CodecType::Tta, &Make<TtaDecoder>},
    // A WAV file may hold DTS audio: tried first, kept when it finds DTS frames.
    {CodecType::Wav, CodecType::Dts, &Make<DtsDecoder>},
    {CodecType::Wav, CodecType::Wav, &Make<WavDecoder>},
    {CodecType::WavPack, CodecType::WavPack, &Make<WavPackDecoder>},
};

}  // namespace

std::span<const DecoderRow> DecoderRows() { return kRows; }
