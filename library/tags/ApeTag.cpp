/*
 * Finds the tags at the end of a file by stepping backwards: ID3v1 first, then Lyrics3, then the
 * APE footer. The order matters, because each block is located from the end position that the
 * previous step left. ReadApeTag goes on to load the APE items and passes them one by one to
 * ItemReader, which fills the record or calls the sink. FindTrailingTagsStart takes the same steps
 * back but only works out a position.
 */
#include "library/tags/ApeTag.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "core/io/InputStream.h"
#include "core/text/TextConvert.h"
#include "library/tags/FieldName.h"
#include "library/tags/Id3v1.h"
#include "library/tags/TagExtrasSink.h"
#include "library/tags/TagFill.h"
#include "library/tags/TrackInfo.h"

namespace {

constexpr int kFooterSize = 32;

std::uint32_t ReadLE32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The end of the Lyrics3 version 2.00 block that ends at `end`, or `end` when there is none.
std::int64_t SkipLyrics3(InputStream& stream, std::int64_t end) {
    // The smallest block is 11 bytes of content and the 15-byte trailer: six size digits and the
    // nine-character mark.
    if (end < 15 + 11) return end;
    char trailer[15];
    if (!stream.Seek(end - 15, InputStream::kSeekFromStart) || stream.ReadFully(trailer, 15) != 15) return end;
    if (std::memcmp(trailer + 6, "LYRICS200", 9) != 0) return end;
    std::int64_t size = 0;
    for (int i = 0; i < 6; ++i) {
        if (trailer[i] < '0' || trailer[i] > '9') return end;
        size = size * 10 + (trailer[i] - '0');
    }
    // The size must not reach back past the start of the stream.
    if (size < 11 || size > end - 15) return end;
    // The size leaves out the trailer, so this is the block's first byte: end 1000 with the digits
    // 000200 gives 785.
    return end - 15 - size;
}

// Sorts single items into the record or the sink. It keeps references to both, so it must not
// outlive the ReadApeTag call that made it. The sink may be null.
class ItemReader {
public:
    ItemReader(std::uint32_t version, TrackInfo& ape, TagExtrasSink* sink)
        : utf8_(version >= kApeTagVersion2), ape_(ape), sink_(sink) {}

    void Apply(std::string_view key, std::uint32_t flags, const char* value, std::size_t size) {
        // Bits 1 and 2 of the flags give the item's type, 0 being text: flags 0 is text, flags 2
        // is not.
        const bool isText = ((flags >> 1) & 3) == 0;
        if (SameFieldName(key, "CUESHEET")) {
            // A sheet that is not UTF-8 (a GBK sheet pasted into the tag) is handed as legacy text,
            // so the sheet reader decodes it in the legacy code page.
            const bool isUtf8 = isText && IsValidUtf8(std::string_view(value, size));
            if (sink_) sink_->OnCueSheet(value, static_cast<int>(size), isUtf8);
            return;
        }
        if (SameFieldName(key, "Lyrics")) {
            // The flag is set without a sink too, so a caller that only wants the record still
            // learns that there are lyrics.
            ape_.SetFlag(TRACK_INFO_HAS_LYRICS);
            if (sink_) sink_->OnLyrics(value, static_cast<int>(size));
            return;
        }
        // This test comes after the cue sheet and the lyrics, which are therefore accepted from
        // items of any type.
        if (!isText) return;
        // A field may hold several values separated by zeros: the first one counts.
        const void* zero = std::memchr(value, 0, size);
        const std::string_view text(value, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - value) : size);
        if (SameFieldName(key, "Title")) FillString(ape_.title, text);
        else if (SameFieldName(key, "Artist")) FillString(ape_.artist, text);
        else if (SameFieldName(key, "Album")) FillString(ape_.album, text);
        else if (SameFieldName(key, "Genre")) FillString(ape_.genre, text);
        else if (SameFieldName(key, "Comment")) FillString(ape_.comment, text);
        else if (SameFieldName(key, "Year")) FillNumber(ape_.year, text);
        else if (SameFieldName(key, "Track")) FillNumber(ape_.trackNumber, text);
    }

private:
    // APEv2 text is UTF-8, but taggers write legacy bytes into it too: those are read in the
    // legacy code page, as APEv1 text is, rather than turned into replacement characters.
    void FillString(std::u16string& field, std::string_view text) {
        // The first item with text wins; an empty one leaves the field open for a later item.
        if (!field.empty() || text.empty()) return;
        if (utf8_ && IsValidUtf8(text)) FillText(field, text);
        else FillWideText(field, AnsiToWide(text));
    }

    bool utf8_;
    TrackInfo& ape_;
    TagExtrasSink* sink_;
};

}  // namespace

std::int64_t FindTrailingTagsStart(InputStream& stream) {
    std::int64_t end = stream.GetSize();
    std::uint8_t id3[kId3v1Size];
    if (ReadId3v1Block(stream, id3)) end -= kId3v1Size;
    end = SkipLyrics3(stream, end);
    std::uint8_t footer[kFooterSize];
    if (end < kFooterSize || !stream.Seek(end - kFooterSize, InputStream::kSeekFromStart) ||
        stream.ReadFully(footer, kFooterSize) != kFooterSize || std::memcmp(footer, "APETAGEX", 8) != 0) {
        return end;
    }
    // The size counts the items and the footer but not the optional header, whose presence the top
    // flag bit tells. With end 5000, size 300 and a header, the tags start at 4668.
    const std::int64_t tagSize = ReadLE32(footer + 12);
    const std::int64_t headerSize = (ReadLE32(footer + 20) & 0x80000000u) ? kFooterSize : 0;
    // A size that cannot fit makes the footer count as ordinary data. The reading limit is not
    // applied, since nothing is loaded here.
    if (tagSize < kFooterSize || tagSize + headerSize > end) return end;
    return end - tagSize - headerSize;
}

std::uint32_t ReadApeTag(InputStream& stream, TrackInfo& ape, TrackInfo& id3v1, TagExtrasSink* sink) {
    std::int64_t end = stream.GetSize();
    std::uint8_t id3[kId3v1Size];
    if (ReadId3v1Block(stream, id3)) {
        // This happens before the APE checks, so a return of 0 can still come with a filled ID3v1
        // record.
        ApplyId3v1Block(id3, id3v1);
        end -= kId3v1Size;
    }
    end = SkipLyrics3(stream, end);
    if (end < kFooterSize) return 0;

    std::uint8_t footer[kFooterSize];
    if (!stream.Seek(end - kFooterSize, InputStream::kSeekFromStart) ||
        stream.ReadFully(footer, kFooterSize) != kFooterSize || std::memcmp(footer, "APETAGEX", 8) != 0) {
        return 0;
    }
    const std::uint32_t version = ReadLE32(footer + 8);
    const std::uint32_t tagSize = ReadLE32(footer + 12);
    const std::uint32_t count = ReadLE32(footer + 16);
    // A size below the footer's would wrap in the subtraction below, and the upper limit bounds
    // the memory taken.
    if (tagSize < kFooterSize || tagSize > kMaxApeTagBytes || tagSize > end) return 0;

    std::vector<std::uint8_t> items(tagSize - kFooterSize);
    // The items start here whether or not the tag has a header, because the size leaves the header
    // out.
    if (!stream.Seek(end - tagSize, InputStream::kSeekFromStart) ||
        stream.ReadFully(items.data(), static_cast<std::int64_t>(items.size())) !=
            static_cast<std::int64_t>(items.size())) {
        return 0;
    }

    ItemReader reader(version, ape, sink);
    std::size_t pos = 0;
    // An item is its value size, flags, key, a zero and the value. A key "Title" with a 3-byte
    // value at position 0 has its value at 14 and the next item at 17. The count alone is not
    // relied on: the loop also stops when no room is left for another item.
    for (std::uint32_t i = 0; i < count && items.size() - pos > 8; ++i) {
        const std::uint32_t valueSize = ReadLE32(items.data() + pos);
        const std::uint32_t flags = ReadLE32(items.data() + pos + 4);
        const char* key = reinterpret_cast<const char*>(items.data() + pos + 8);
        const std::size_t room = items.size() - pos - 8;
        const void* zero = std::memchr(key, 0, room);
        // A broken item ends the walk, but the fields already filled stay and the version is still
        // returned.
        if (!zero) break;
        const std::size_t keyLength = static_cast<std::size_t>(static_cast<const char*>(zero) - key);
        const std::size_t valueOffset = pos + 8 + keyLength + 1;
        if (valueSize > items.size() - valueOffset) break;  // runs past the tag
        reader.Apply(std::string_view(key, keyLength), flags,
                     reinterpret_cast<const char*>(items.data() + valueOffset), valueSize);
        pos = valueOffset + valueSize;
    }
    return version;
}
