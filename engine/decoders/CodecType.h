#pragma once

#include <cstdint>
#include <string_view>

// The audio formats the engine tells apart, by file extension and by the first bytes of a stream.
// The numbers are stored with a playing track and handed between the graph and the factory.
enum class CodecType : std::int32_t {
    None = 0,
    Aac = 1,      // AAC, also inside MP4
    Alac = 2,     // ALAC inside MP4: found only by probing, never by extension
    Ape = 3,
    Dts = 4,
    Flac = 5,
    Mpeg = 6,     // MPEG audio layers 1 to 3
    Musepack = 7,
    Vorbis = 8,   // Ogg Vorbis
    Pure = 9,
    Tak = 10,
    Tta = 11,
    Wav = 12,
    WavPack = 13,
    Wma = 14,     // ASF
};

// The type for a path or URL by the text after its last dot, A-Z and a-z taken as equal. A text
// that contains '?' and gives None is tried once more with its part before the first '?' (a
// stream address with a query). None for anything unknown. Pure; any thread.
CodecType CodecTypeFromExtension(std::u16string_view path);

// Whether the player plays files with the path's extension: those CodecTypeFromExtension knows and
// those that the system source alone decodes (AA, AC3, ASF, AU, SND, AIF, AIFC, AIFF), which the
// add-files picker offers beside them. The list filling adds what this takes. The same rules for
// case and '?'. Pure; any thread.
bool IsPlayableExtension(std::u16string_view path);
