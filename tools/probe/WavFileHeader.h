#pragma once

#include <cstdint>

#include "engine/decoders/WaveFormat.h"

// The 44-byte RIFF header of a WAV file holding `dataBytes` bytes of PCM in the format (sizes past
// 4 GiB are capped, as players read such files to their end anyway). The probe's writers put it
// first with a size of 0 and again over it once the data is written.
void WriteWavFileHeader(std::uint8_t (&h)[44], const WaveFormat& f, std::uint64_t dataBytes);

// The format of what the player plays: 48 kHz, 16-bit, stereo.
WaveFormat PlayedPcmFormat();
