#pragma once

#include <cstddef>
#include <memory>
#include <span>

#include "engine/decoders/CodecType.h"
#include "engine/decoders/Decoder.h"

class InputStream;
struct StreamInfo;

// Builds a decoder over the stream, which stands at the payload start. Returns null only when
// memory ran out; a stream the decoder cannot read gives a decoder of length 0.
using DecoderMaker = std::unique_ptr<Decoder> (*)(InputStream& stream, StreamInfo& info);

// One way to decode a codec type: the factory tries the rows of a type in table order and keeps
// the first decoder whose length is above 0, which then plays as `builds` (a WAV file may hold
// DTS audio, so a DTS row can come before the WAV row).
struct DecoderRow {
    CodecType wanted;
    CodecType builds;
    DecoderMaker make;
};

// The table of the program's own decoders. Pure data; any thread.
std::span<const DecoderRow> DecoderRows();
