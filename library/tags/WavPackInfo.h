#pragma once

class InputStream;

// The duration in milliseconds of a WavPack file, from its first block header: the total sample
// count over the sample rate (the header's rate code, or the block's sample-rate item for a
// custom rate); -1 when the stream is not one, the count is unknown, or the header is damaged.
// The first block is looked for in the first 64 KiB. The caller's thread; the stream is left
// anywhere.
long long ReadWavPackDurationMs(InputStream& stream);
