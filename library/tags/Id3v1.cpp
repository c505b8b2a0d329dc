/*
 * Reads the fixed-layout ID3v1 block at the end of a stream and copies its fields into a track
 * record. ApplyId3v1Block does not check the "TAG" mark itself, so ReadId3v1Block must have
 * returned true for the block first.
 */
#include "library/tags/Id3v1.h"

#include <cstring>
#include <string_view>

#include "core/io/InputStream.h"
#include "core/text/TextConvert.h"
#include "library/tags/Id3v1Genres.h"
#include "library/tags/TagFill.h"
#include "library/tags/TrackInfo.h"

namespace {

// The bytes of a fixed-width field up to its first zero.
std::string_view FieldText(const std::uint8_t* field, std::size_t width) {
    const char* text = reinterpret_cast<const char*>(field);
    const void* zero = std::memchr(text, 0, width);
    // A field that uses its full width has no terminating zero, so the width bounds it.
    return {text, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : width};
}

void FillAnsi(std::u16string& field, const std::uint8_t* bytes, std::size_t width) {
    const std::string_view text = FieldText(bytes, width);
    if (field.empty() && !text.empty()) FillWideText(field, AnsiToWide(text));
}

}  // namespace

bool ReadId3v1Block(InputStream& stream, std::uint8_t (&block)[kId3v1Size]) {
    if (stream.GetSize() < kId3v1Size) return false;
    if (!stream.Seek(-kId3v1Size, InputStream::kSeekFromEnd)) return false;
    if (stream.ReadFully(block, kId3v1Size) != kId3v1Size) return false;
    return std::memcmp(block, "TAG", 3) == 0;
}

void ApplyId3v1Block(const std::uint8_t (&block)[kId3v1Size], TrackInfo& record) {
    FillAnsi(record.title, block + 3, 30);
    FillAnsi(record.artist, block + 33, 30);
    FillAnsi(record.album, block + 63, 30);
    FillNumber(record.year, FieldText(block + 93, 4));
    FillAnsi(record.comment, block + 97, 30);
    // In ID3v1.1 a zero at byte 125 ends the comment after at most 28 characters and byte 126
    // holds the track. Otherwise both bytes belong to the comment's text.
    if (block[125] == 0) FillNumberValue(record.trackNumber, block[126]);
    if (record.genre.empty()) {
        if (const char* genre = Id3v1GenreName(block[127])) FillText(record.genre, genre);
    }
}
