#include "engine/decoders/DecoderRegistry.h"

#include <new>

#include "engine/decoders/ApeDecoder.h"
#include "engine/decoders/TakDecoder.h"
#include "engine/decoders/WavDecoder.h"

namespace {

template <typename T>
std::unique_ptr<Decoder> Make(InputStream& stream, StreamInfo& info) {
    return std::unique_ptr<Decoder>(new (std::nothrow) T(stream, info));
}

// Each decoder is one row (one file in this folder). A type without a row has no own decoder:
// the graph hands such a stream to the system source.
constexpr DecoderRow kRows[] = {
    {CodecType::Ape, CodecType::Ape, &Make<ApeDecoder>},
    {CodecType::Tak, CodecType::Tak, &Make<TakDecoder>},
    {CodecType::Wav, CodecType::Wav, &Make<WavDecoder>},
};

}  // namespace

std::span<const DecoderRow> DecoderRows() { return kRows; }
