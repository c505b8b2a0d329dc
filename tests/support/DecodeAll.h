#pragma once

#include <cstdint>
#include <string>

class Decoder;

// Every PCM byte the decoder delivers from its position on, through Decoder::ReadClamped in
// pieces of `piece` bytes, until a read delivers nothing or fails. Bounded by `limit` bytes so
// that a decoder that never ends fails its test instead of hanging it.
std::string DecodeAll(Decoder& decoder, std::uint32_t piece = 8192, std::uint64_t limit = 1ull << 30);
