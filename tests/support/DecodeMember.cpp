/*
 * Decodes one WAV archive member from opening to last byte, returning a short error text in place
 * of PCM.
 */
#include "tests/support/DecodeMember.h"

#include "engine/decoders/CodecType.h"
#include "engine/decoders/DecoderFactory.h"
#include "engine/decoders/DecoderSlot.h"
#include "engine/decoders/StreamInfo.h"
#include "engine/input/LocalStream.h"
#include "tests/support/DecodeAll.h"

std::string DecodeWavMember(const std::u16string& member, const std::u16string& archive) {
    LocalStream stream;
    if (!stream.Open(member, archive)) return "cannot open: " + stream.OpenError();
    StreamInfo info;
    // Declared after stream and info, so it is destroyed before them.
    DecoderSlot slot;
    slot.info = &info;
    if (!CreateDecoder(&stream, slot, CodecType::Wav)) return "no decoder";
    return DecodeAll(*slot.decoder);
}
