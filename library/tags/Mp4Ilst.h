#pragma once

#include <cstdint>

struct TrackInfo;
class InputStream;
class TagExtrasSink;

// Covers this size or larger (the whole "covr" box, in bytes) are not handed to the sink.
constexpr std::uint32_t kMaxMp4CoverBoxBytes = 262144;

// The MP4 reader: walks the boxes from offset 0 (the first must be "ftyp"), entering "moov",
// "udta", "meta" and "ilst", and fills the result's empty title, artist and album from "©nam",
// "©ART" and "©alb" (UTF-8, up to 255 bytes), the track number and total from "trkn", and the
// duration from the movie header ("mvhd"), or from a track's media header ("mdhd", in
// "trak"/"mdia") when the movie gives none, or for a fragmented file from its sound track's
// samples in the moov and in the movie fragments ("moof"), less an AAC track's priming sample
// when no edit list skips it; "covr" sets the picture flag and hands the image to the sink. The
// caller's thread; the stream is left anywhere.
void ReadMp4Tags(InputStream& stream, TrackInfo& result, TagExtrasSink* sink);
