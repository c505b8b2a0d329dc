// Decodes a file the way the player would (the decoder chosen by its extension and first bytes):
// the whole PCM, then a marked seek into the middle and the rest again. The test runs it with
// every allocation placed against a guard page, so a codec library that reads past a buffer it
// was given crashes here. Usage: GuardedDecode FILE. Exit 0 whether or not a decoder was built;
// prints the bytes delivered.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/io/FileSource.h"
#include "core/text/TextConvert.h"
#include "engine/decoders/CodecType.h"
#include "engine/decoders/DecoderFactory.h"

namespace {

std::uint64_t Drain(Decoder& decoder) {
    std::vector<std::uint8_t> buffer(8192);
    std::uint64_t total = 0;
    for (;;) {
        std::uint32_t got = 0;
        if (decoder.ReadClamped(buffer.data(), static_cast<std::uint32_t>(buffer.size()), got) !=
                Decoder::kOk ||
            got == 0) {
            return total;
        }
        total += got;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::u16string path = Utf8ToWide(argv[1]);
    FileSource source;
    if (!source.Open(path)) return 3;
    StreamInfo info;
    DecoderSlot slot;
    slot.info = &info;
    std::uint64_t total = 0;
    if (CreateDecoder(&source, slot, CodecTypeFromExtension(path)) && slot.decoder) {
        Decoder& decoder = *slot.decoder;
        total = Drain(decoder);
        decoder.MarkSeek();
        const std::uint32_t frame = decoder.GetFrameBytes() > 0 ? decoder.GetFrameBytes() : 1;
        if (decoder.SeekChecked(decoder.GetLength() / 2 / frame * frame) == Decoder::kOk)
            total += Drain(decoder);
    }
    std::printf("%llu\n", static_cast<unsigned long long>(total));
    return 0;
}
