#pragma once

#include <cstddef>
#include <cstdint>

#include "library/tags/Id3v2Data.h"

class InputStream;

// Reads ID3v2.2, 2.3 and 2.4 tags into an Id3v2Data record: every text frame, comment, lyric,
// user text and attached picture, with the texts in UTF-8. Encoding-0 text is read in the
// configured legacy code page. Stateless: any thread, on the caller's stream and record.
class Mp3TagParser {
public:
    // Results of ParseTag.
    static constexpr int kConsumed = 1;   // parsed or skipped; the stream stands behind the tag
    static constexpr int kNotATag = 0;    // not a valid tag; the stream is back where it was
    static constexpr int kReadError = -1; // the stream failed while the tag was read

    // A tag body larger than this is skipped rather than read into memory.
    static constexpr std::int64_t kMaxTagBytes = 64 << 20;

    // Parses the tag whose 10-byte header starts at the stream's position, adding its frames to
    // the lists of `data` (the lists are not emptied first).
    static int ParseTag(InputStream& stream, Id3v2Data& data);

    // Parses every tag that follows another from the position on (a stream may carry several);
    // true when at least one was parsed or skipped. The stream stands behind the last one.
    static bool ParseTags(InputStream& stream, Id3v2Data& data);

    // The same on a tag already in memory: `bytes` starts with its header. `consumed` gets the
    // bytes the tag takes (header, body and footer).
    static int ParseBuffer(const std::uint8_t* bytes, std::size_t size, Id3v2Data& data,
                           std::size_t& consumed);

    // Sets the links of the record: the first "TIT2", "TPE1" and "TALB" are title, artist and
    // album; the last "TYER" (the last "TDRC" when there is none) the year; the last "TCON" the
    // genre; the last "COMM" without a description (else the last "COMM") the comment.
    static void LinkFields(Id3v2Data& data);

    // True for the header of an ID3v2 tag: "ID3", a version and revision below 0xFF and four size
    // bytes below 0x80. `size` gets the body size (the header's syncsafe number).
    static bool IsHeader(const std::uint8_t* header10, std::uint32_t& size);

private:
    // The frames of a tag body that is in memory (the unsynchronisation of versions 2 and 3
    // already undone). Returns kConsumed or kNotATag.
    static int ParseBody(int version, std::uint8_t flags, const std::uint8_t* body, std::size_t size,
                         Id3v2Data& data);
};
