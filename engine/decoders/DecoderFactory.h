#pragma once

#include "engine/decoders/CodecType.h"
#include "engine/decoders/DecoderSlot.h"

class InputStream;

// Builds the program's own decoder for a stream, on the thread that opens the graph.
//
// Destroys the slot's previous decoder; skips leading ID3v2 tags and zero padding (the payload
// start becomes the stream's base offset and slot.info->dataOffset); corrects the extension's
// codec type by the first bytes of the payload (the DTS sync word, "PURE", the ASF header GUID,
// an MP4 "alac" sample description); builds the decoder for the resulting type; and sets the
// slot's duration, start and stop. Leaves the type it settled on in slot.info->codecType.
//
// True when a decoder exists and its duration is above 0. False (and no decoder in the slot) for
// a null stream or a slot without stream information, a payload of fewer than 4 bytes, a stream
// still zero after 1 MiB of padding, an ASF file, a type without an own decoder, and a decoder of length 0: the graph then hands the
// stream to the system source.
bool CreateDecoder(InputStream* stream, DecoderSlot& slot, CodecType fromExtension);

// Destroys the slot's decoder and sets its codec type to None. Nothing when there is none.
void DestroyDecoder(DecoderSlot& slot);

// Duration in 100-ns units of `frames` at `rate` Hz, without overflow; 0 for rate 0.
std::int64_t FramesToDuration(std::uint64_t frames, std::uint32_t rate);
