/*
 * Builds tag and container bytes as strings, from the inside out: the innermost payload is
 * finished first, and each wrapper then measures it and puts the size in front or, for APE and
 * Lyrics3, behind. The integer helpers at the top supply the byte orders the formats need. Inputs
 * aren't validated, so a caller can also assemble odd combinations, but ids and types must have
 * the length their format expects.
 */
#include "tests/library/TagBytes.h"

// Value 258 in 3 bytes gives 00 01 02. Higher bits that don't fit are dropped, and `bytes` may be
// at most 8, since a wider shift is undefined.
std::string BigEndian(std::uint64_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

std::string LittleEndian(std::uint64_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

// Four groups of 7 bits with the top bit of each byte clear, so 257 becomes 00 00 02 01. Only the
// low 28 bits survive.
std::string Syncsafe(std::uint32_t value) {
    std::string out;
    for (int shift = 21; shift >= 0; shift -= 7) out.push_back(static_cast<char>((value >> shift) & 0x7F));
    return out;
}

std::string Id3v2Tag(int version, std::uint8_t flags, const std::string& body) {
    std::string tag = "ID3";
    tag.push_back(static_cast<char>(version));
    tag.push_back(0);
    tag.push_back(static_cast<char>(flags));
    return tag + Syncsafe(static_cast<std::uint32_t>(body.size())) + body;
}

std::string Id3v2Frame(int version, const std::string& id, const std::string& data, std::uint16_t flags) {
    if (version == 2) return id + BigEndian(data.size(), 3) + data;
    // The two forms differ from 128 bytes up: a size of 200 is 00 00 00 C8 in version 3 and 00 00
    // 01 48 in version 4.
    const std::string size = version == 3 ? BigEndian(data.size(), 4) : Syncsafe(static_cast<std::uint32_t>(data.size()));
    return id + size + BigEndian(flags, 2) + data;
}

std::string Id3v2TextFrame(int version, const std::string& id, const std::string& text, int encoding) {
    // The encoding byte belongs to the data, so the frame size is one more than the text.
    return Id3v2Frame(version, id, std::string(1, static_cast<char>(encoding)) + text);
}

namespace {

// Cuts or zero-pads to exactly `width` bytes. A text that fills the field has no terminator.
std::string Field(const std::string& text, std::size_t width) {
    std::string out = text.substr(0, width);
    out.resize(width, '\0');
    return out;
}

}  // namespace

std::string Id3v1Tag(const std::string& title, const std::string& artist, const std::string& album,
                     const std::string& year, const std::string& comment, int track, int genre) {
    std::string tag = "TAG" + Field(title, 30) + Field(artist, 30) + Field(album, 30) + Field(year, 4);
    // Track form and plain form both take 30 bytes here (28 + 1 + 1), which keeps the tag at 128.
    if (track > 0) {
        tag += Field(comment, 28);
        tag.push_back(0);
        tag.push_back(static_cast<char>(track));
    } else {
        tag += Field(comment, 30);
    }
    tag.push_back(static_cast<char>(genre));
    return tag;
}

std::string ApeTagBytes(std::uint32_t version, const std::vector<ApeItem>& items) {
    std::string body;
    for (const ApeItem& item : items) {
        body += LittleEndian(item.value.size(), 4) + LittleEndian(item.flags, 4) + item.key;
        body.push_back(0);
        body += item.value;
    }
    // The stored size counts the items plus this 32-byte footer.
    const std::string footer = "APETAGEX" + LittleEndian(version, 4) + LittleEndian(body.size() + 32, 4) +
                               LittleEndian(items.size(), 4) + LittleEndian(0, 4) + std::string(8, '\0');
    return body + footer;
}

std::string Lyrics3Block(const std::string& lyrics) {
    // The value must fit in `width` digits, which limits the lyrics to 99,999 bytes.
    auto digits = [](std::size_t value, int width) {
        std::string text = std::to_string(value);
        return std::string(width - text.size(), '0') + text;
    };
    const std::string block = "LYRICSBEGIN" + std::string("IND") + digits(2, 5) + "10" + "LYR" +
                              digits(lyrics.size(), 5) + lyrics;
    // The size covers the block from LYRICSBEGIN on, but neither its own six digits nor the end
    // mark: lyrics of 5 bytes give 000034.
    return block + digits(block.size(), 6) + "LYRICS200";
}

std::string Mp4Box(const std::string& type, const std::string& payload) {
    return BigEndian(payload.size() + 8, 4) + type + payload;
}

std::string Mp4DataItem(const std::string& type, const std::string& value, std::uint32_t dataType) {
    // Type and a zero word precede the value, and each box counts its own 8-byte header: a 5-byte
    // value makes an inner box of 21 and an outer one of 29.
    return Mp4Box(type, Mp4Box("data", BigEndian(dataType, 4) + BigEndian(0, 4) + value));
}

std::string Utf16Le(const std::u16string& text, bool terminated) {
    std::string out;
    for (char16_t c : text) out += LittleEndian(c, 2);
    if (terminated) out += std::string(2, '\0');
    return out;
}

namespace {

// The explicit length is needed because the bytes contain zeros; without it the string would end
// after the first 10.
const std::string kHeaderGuid("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
const std::string kContentGuid("\x33\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
const std::string kExtendedGuid("\x40\xA4\xD0\xD2\x07\xE3\xD2\x11\x97\xF0\x00\xA0\xC9\x5E\xA8\x50", 16);

}  // namespace

std::string AsfHeader(int objectCount, const std::string& objects) {
    // The 30 bytes are GUID 16, size 8, count 4 and the two fixed bytes. `objectCount` is written
    // as given, so the caller keeps it in step with `objects`.
    return kHeaderGuid + LittleEndian(30 + objects.size(), 8) + LittleEndian(objectCount, 4) + "\x01\x02" + objects;
}

std::string AsfContentDescription(const std::u16string& title, const std::u16string& author) {
    const std::string t = Utf16Le(title), a = Utf16Le(author);
    // Five lengths come first, then the texts; the last three are zero and have no text. Lengths
    // are in bytes and include the terminator, so a two-letter title counts 6.
    const std::string body = LittleEndian(t.size(), 2) + LittleEndian(a.size(), 2) + LittleEndian(0, 2) +
                             LittleEndian(0, 2) + LittleEndian(0, 2) + t + a;
    return kContentGuid + LittleEndian(24 + body.size(), 8) + body;
}

std::string AsfExtendedContent(const std::vector<AsfDescriptor>& descriptors) {
    std::string body = LittleEndian(descriptors.size(), 2);
    for (const AsfDescriptor& d : descriptors) {
        const std::string name = Utf16Le(d.name);
        // The name length counts bytes with the terminator, while the value is copied as it
        // stands, already encoded to suit its type.
        body += LittleEndian(name.size(), 2) + name + LittleEndian(d.type, 2) + LittleEndian(d.value.size(), 2) + d.value;
    }
    return kExtendedGuid + LittleEndian(24 + body.size(), 8) + body;
}
