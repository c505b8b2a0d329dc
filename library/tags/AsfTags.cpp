/*
 * Fills a track record from the header of an ASF file and hands pictures and lyrics to the sink.
 * AsfReader::Run checks the header object, then walks the objects inside it and passes three kinds
 * to their own reading methods. These share objectEnd_, which Run sets before each call and Left
 * measures against. A reading method may stop wherever it likes, because Run then seeks to the
 * object's end itself.
 */
#include "library/tags/AsfTags.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/io/InputStream.h"
#include "core/text/TextConvert.h"
#include "library/tags/TagExtrasSink.h"
#include "library/tags/TagFill.h"
#include "library/tags/TrackInfo.h"

namespace {

// The GUIDs are kept in the byte order of the file, so they are compared with memcmp as read.
constexpr std::uint8_t kHeaderGuid[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                          0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr std::uint8_t kContentDescriptionGuid[16] = {0x33, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                                      0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr std::uint8_t kExtendedContentGuid[16] = {0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11,
                                                   0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};

constexpr std::uint8_t kFilePropertiesGuid[16] = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                                 0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};

enum AsfValueType : std::uint16_t { kUnicode = 0, kBytes = 1, kBool = 2, kDword = 3, kQword = 4, kWord = 5 };

// UTF-16LE of a byte length; a zero unit ends the text.
std::u16string WideText(const std::uint8_t* bytes, std::size_t length) {
    std::u16string text;
    text.reserve(length / 2);
    // An odd last byte is ignored: a length of 5 gives at most two units.
    for (std::size_t i = 0; i + 1 < length; i += 2) {
        const char16_t unit = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
        if (unit == 0) break;
        text.push_back(unit);
    }
    return text;
}

bool ReadU64LE(InputStream& stream, std::uint64_t& value) {
    std::uint8_t b[8];
    if (stream.ReadFully(b, 8) != 8) return false;
    value = 0;
    // The bytes are little-endian, so the loop starts with the last one, the highest.
    for (int i = 7; i >= 0; --i) value = value << 8 | b[i];
    return true;
}

// A value of a string or byte-array type as text.
std::u16string ValueText(std::uint16_t type, const std::vector<std::uint8_t>& value) {
    // This keeps the code below from searching an empty vector, whose data pointer may be null.
    if (value.empty()) return {};
    if (type == kUnicode) return WideText(value.data(), value.size());
    const char* bytes = reinterpret_cast<const char*>(value.data());
    const void* zero = std::memchr(bytes, 0, value.size());
    const std::size_t length = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes) : value.size();
    // Byte arrays are read in the legacy code page and end at the first zero byte, if there is
    // one.
    return AnsiToWide(std::string_view(bytes, length));
}

std::uint64_t ValueNumber(const std::vector<std::uint8_t>& value) {
    std::uint64_t number = 0;
    // Values of any width go through here: bytes 5, 1 give 261, an empty value gives 0, and bytes
    // after the eighth are ignored.
    const std::size_t n = value.size() < 8 ? value.size() : 8;
    for (std::size_t i = n; i > 0; --i) number = number << 8 | value[i - 1];
    return number;
}

// Past the picture type (1 byte) and the data size (4), the MIME type and the description (each
// UTF-16 up to and including a zero unit): the rest is the image.
void HandPicture(const std::vector<std::uint8_t>& value, TagExtrasSink& sink) {
    // With the MIME type "image/png" (18 bytes and a 2-byte zero) and an empty description, the
    // position goes from 5 to 25 to 27, where the image starts. The stored data size is not used.
    std::size_t pos = 5;
    for (int field = 0; field < 2; ++field) {
        while (pos + 1 < value.size() && (value[pos] | value[pos + 1]) != 0) pos += 2;
        pos += 2;
    }
    // A text without its closing zero runs to the end of the value, and then no picture is handed
    // over.
    if (pos >= value.size()) return;
    sink.OnPicture(value.data() + pos, static_cast<int>(value.size() - pos));
}

class AsfReader {
public:
    AsfReader(InputStream& stream, TrackInfo& asf, TagExtrasSink* sink)
        : stream_(stream), asf_(asf), sink_(sink) {}

    void Run() {
        if (!stream_.Seek(0, InputStream::kSeekFromStart)) return;
        std::uint8_t guid[16];
        std::uint64_t headerSize = 0;
        std::uint32_t count = 0;
        std::uint16_t reserved = 0;
        if (stream_.ReadFully(guid, 16) != 16 || std::memcmp(guid, kHeaderGuid, 16) != 0) return;
        if (!ReadU64LE(stream_, headerSize) || !stream_.ReadU32LE(count) || !stream_.ReadU16LE(reserved)) return;
        // The objects must lie inside the header object and the stream.
        const std::int64_t streamSize = stream_.GetSize();
        // A stream that does not give a positive size sets no limit of its own.
        const std::uint64_t limit = streamSize > 0 ? static_cast<std::uint64_t>(streamSize) : INT64_MAX;
        // The 30 bytes are those just read: GUID, size, count and reserved field. A header that
        // claims 5000 bytes in a 3000-byte stream ends at 3000.
        headerEnd_ = static_cast<std::int64_t>(std::min(std::max<std::uint64_t>(headerSize, 30), limit));

        for (std::uint32_t i = 0; i < count; ++i) {
            const std::int64_t start = stream_.GetPosition();
            // The count may promise more objects than the header has room for.
            if (start >= headerEnd_) return;
            std::uint64_t size = 0;
            if (stream_.ReadFully(guid, 16) != 16 || !ReadU64LE(stream_, size)) return;
            // The 24 bytes are the object's own GUID and size. A smaller size would send the seek
            // below back into this object, so the walk would not move on.
            if (size < 24 || size > static_cast<std::uint64_t>(headerEnd_ - start)) return;
            objectEnd_ = start + static_cast<std::int64_t>(size);
            if (std::memcmp(guid, kFilePropertiesGuid, 16) == 0) {
                ReadFileProperties();
            } else if (std::memcmp(guid, kContentDescriptionGuid, 16) == 0) {
                ReadContentDescription();
            } else if (std::memcmp(guid, kExtendedContentGuid, 16) == 0) {
                ReadExtendedContent();
            }
            // This passes over unknown objects, and over whatever a reading method left unread.
            if (!stream_.Seek(objectEnd_, InputStream::kSeekFromStart)) return;
        }
    }

private:
    // The result is signed: once the position is past the object's end it is negative, and even a
    // length of 0 is refused.
    std::int64_t Left() { return objectEnd_ - stream_.GetPosition(); }

    bool ReadBytes(std::vector<std::uint8_t>& bytes, std::uint32_t length) {
        // The check comes before the resize, so a damaged length does not take memory for bytes
        // that are not there.
        if (length > Left()) return false;
        bytes.resize(length);
        return stream_.ReadFully(bytes.data(), length) == length;
    }

    // File Properties: file id, file size, creation date and packet count, then the play duration
    // (100 ns units, the preroll included), the send duration, the preroll (ms) and the flags. A
    // broadcast (flag 1) has no durations.
    void ReadFileProperties() {
        std::uint8_t body[68];
        if (Left() < static_cast<std::int64_t>(sizeof body) || stream_.ReadFully(body, sizeof body) != sizeof body) return;
        const auto le64 = [&body](int at) {
            std::uint64_t value = 0;
            for (int i = 7; i >= 0; --i) value = value << 8 | body[at + i];
            return value;
        };
        // Offset 40 follows the 16-byte file id and three 8-byte fields; the preroll comes two
        // 8-byte fields later.
        const std::uint64_t play = le64(40), preroll = le64(56);
        if ((body[64] & 1) != 0 || play == 0) return;
        const std::uint64_t playMs = play / 10000;
        // The subtraction is unsigned and would wrap. A play time of 2031000000 units is 203100
        // ms; less a preroll of 3100 it gives 200000 ms.
        if (playMs <= preroll) return;
        FillDuration(asf_.durationMs, static_cast<std::int64_t>(playMs - preroll));  // below 2^51
    }

    void ReadContentDescription() {
        std::uint16_t lengths[5];
        // All five lengths stand in front of the first text, so they have to be read together.
        for (std::uint16_t& length : lengths) {
            if (!stream_.ReadU16LE(length)) return;
        }
        std::vector<std::uint8_t> text;
        if (!ReadBytes(text, lengths[0])) return;
        FillWideText(asf_.title, WideText(text.data(), text.size()));
        if (!ReadBytes(text, lengths[1])) return;
        FillWideText(asf_.artist, WideText(text.data(), text.size()));
        // The rights notice, description and rating are read past.
    }

    void ReadExtendedContent() {
        std::uint16_t count = 0;
        if (!stream_.ReadU16LE(count)) return;
        std::vector<std::uint8_t> nameBytes, value;
        for (std::uint16_t i = 0; i < count; ++i) {
            std::uint16_t nameLength = 0, type = 0, valueLength = 0;
            if (!stream_.ReadU16LE(nameLength)) return;
            // A name longer than its buffer is passed over with its value.
            const bool nameFits = nameLength <= kMaxAsfNameBytes;
            // Either way the length is checked against the object first, so a skip cannot leave
            // it. The name must be passed before the type and value length can be read.
            if (nameFits ? !ReadBytes(nameBytes, nameLength) : (nameLength > Left() || !stream_.Skip(nameLength))) return;
            if (!stream_.ReadU16LE(type) || !stream_.ReadU16LE(valueLength)) return;
            const std::u16string name = nameFits ? WideText(nameBytes.data(), nameBytes.size()) : u"";
            const bool picture = name == u"WM/Picture";
            // Entries that are too long are skipped rather than ending the loop, so those behind
            // them are still read.
            if (!nameFits || valueLength > kMaxAsfValueBytes) {
                if (valueLength > Left() || !stream_.Skip(valueLength)) return;
                // A picture too large to hand over is still recorded as present.
                if (picture) asf_.SetFlag(TRACK_INFO_HAS_PICTURE);
                continue;
            }
            // A value that does not fit in the object ends the list; the fields filled so far
            // stay.
            if (!ReadBytes(value, valueLength)) return;
            Apply(name, type, value);
        }
    }

    void Apply(const std::u16string& name, std::uint16_t type, const std::vector<std::uint8_t>& value) {
        const bool numeric = type == kBool || type == kDword || type == kQword || type == kWord;
        if (numeric) {
            // WM/Track counts from zero, so a stored 0 becomes track 1, while WM/TrackNumber is
            // taken as it is.
            if (name == u"WM/Track") FillNumberValue(asf_.trackNumber, ValueNumber(value) + 1);
            else if (name == u"WM/TrackNumber") FillNumberValue(asf_.trackNumber, ValueNumber(value));
            return;
        }
        if (type != kUnicode && type != kBytes) return;
        if (name == u"WM/AlbumTitle") {
            FillWideText(asf_.album, ValueText(type, value));
        } else if (name == u"WM/AlbumArtist") {
            FillWideText(asf_.artist, ValueText(type, value));
        } else if (name == u"WM/TrackNumber") {
            // Some files store the number as text, which is parsed here instead of in the numeric
            // branch.
            FillWideNumber(asf_.trackNumber, ValueText(type, value));
        } else if (name == u"WM/Picture") {
            // The flag does not depend on the sink, nor on whether HandPicture finds image bytes.
            asf_.SetFlag(TRACK_INFO_HAS_PICTURE);
            if (sink_) HandPicture(value, *sink_);
        } else if (name == u"WM/Lyrics") {
            asf_.SetFlag(TRACK_INFO_HAS_LYRICS);
            const std::u16string lyrics = ValueText(type, value);
            if (sink_) sink_->OnLyricsWide(lyrics.data(), static_cast<int>(lyrics.size()));
        }
    }

    InputStream& stream_;
    TrackInfo& asf_;
    TagExtrasSink* sink_;
    // The stream position behind the header object, set once by Run; no object may reach past it.
    std::int64_t headerEnd_ = 0;
    // The stream position behind the object being read, set anew for each object before its
    // reading method runs.
    std::int64_t objectEnd_ = 0;
};

}  // namespace

// Nothing is reported back: a stream that does not start with the ASF header leaves the record
// untouched, and a damaged one keeps what was read before the damage. The sink may be null.
void ReadAsfTags(InputStream& stream, TrackInfo& asf, TagExtrasSink* sink) {
    AsfReader(stream, asf, sink).Run();
}
