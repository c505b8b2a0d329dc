#pragma once

#include <cstdint>

class InputStream;

// Looks at the first bytes of a stream for the start of a FLAC stream before libFLAC is handed
// it: libFLAC searches for its sync word as far as the stream goes, so that a large file that
// holds no FLAC (zeros, say) would be read whole before it is refused. Each look reads a few
// hundred bytes, or up to 1 MiB of zero padding; the stream is left anywhere.

enum class FlacStart { None, Native, Ogg };

// The kind of FLAC stream at the stream's start: a native one behind any ID3v2 tags in a row and
// zero padding (as the player passes them), or Ogg pages whose stream is FLAC. `offset`, when
// given, receives where the stream starts ("fLaC"; 0 for Ogg and for none).
FlacStart FindFlacStart(InputStream& stream, std::int64_t* offset = nullptr);

// True when the stream's position stands on "fLaC" and the header of a STREAMINFO block, which a
// FLAC stream starts with.
bool IsNativeFlacStart(InputStream& stream);

// True when the stream's position stands on Ogg pages that open a FLAC stream: among the
// beginning-of-stream pages there that start the file, one whose first packet is FLAC's.
bool IsOggFlacStart(InputStream& stream);
