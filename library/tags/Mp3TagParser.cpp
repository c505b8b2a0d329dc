/*
 * Walks ID3v2 tags and sorts their frames into the lists of a record. A tag is read from the
 * stream into one buffer, its header is checked, and the frames of its body are cut out, with
 * their ids brought to the four-letter form and their payload cleaned before it is stored.
 * Unsynchronisation is undone over the whole body for versions 2 and 3, but frame by frame for
 * version 4. Several tags add to the same record, and linking the well-known fields is a separate
 * step that the parsing does not run, so it belongs after the last tag.
 */
#include "library/tags/Mp3TagParser.h"

#include <cstring>
#include <new>
#include <vector>

#include "core/io/InputStream.h"
#include "library/tags/Id3v2TextConvert.h"

namespace {

constexpr std::uint8_t kTagUnsynchronised = 0x80;
constexpr std::uint8_t kTagExtendedHeader = 0x40;  // compression in version 2
constexpr std::uint8_t kTagFooter = 0x10;

// Version 2 frame ids and the version 3 ids they stand for; the first match wins.
const char* const kPromotions[][2] = {
    {"COM", "COMM"}, {"TAL", "TALB"}, {"TBP", "TBPM"}, {"TCM", "TCOM"}, {"TCO", "TCON"},
    {"TCR", "TCOP"}, {"TDA", "TDAT"}, {"TDY", "TDLY"}, {"TEN", "TENC"}, {"TFT", "TFLT"},
    {"TIM", "TIME"}, {"TKE", "TKEY"}, {"TLA", "TLAN"}, {"TLE", "TLEN"}, {"TMT", "TMED"},
    {"TOA", "TOPE"}, {"TOF", "TOFN"}, {"TOL", "TOLY"}, {"TOR", "TORY"}, {"TOT", "TOAL"},
    {"TP1", "TPE1"}, {"TP2", "TPE2"}, {"TP3", "TPE3"}, {"TP4", "TPE4"}, {"TPA", "TPOS"},
    {"TPB", "TPUB"}, {"TRC", "TSRC"}, {"TDA", "TRDA"}, {"TRK", "TRCK"}, {"TSI", "TSIZ"},
    {"TSS", "TSSE"}, {"TT1", "TIT1"}, {"TT2", "TIT2"}, {"TT3", "TIT3"}, {"TXT", "TEXT"},
    {"TXX", "TXXX"}, {"TYE", "TYER"},
};

// Decides how StoreFrame splits a payload and which list gets it. Skip and Volume frames are
// dropped before they reach it.
enum class FrameKind { Skip, Text, Picture, Comment, Extra, Lyrics, Volume };

std::uint32_t ReadBE32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// A syncsafe number (7 bits a byte); false when a byte has its top bit set.
bool ReadSyncsafe32(const std::uint8_t* p, std::uint32_t& value) {
    // One test covers all four bytes, and the output stays untouched on failure. The bytes 00 00
    // 02 01 give 2 * 128 + 1 = 257.
    if ((p[0] | p[1] | p[2] | p[3]) & 0x80) return false;
    value = static_cast<std::uint32_t>(p[0]) << 21 | static_cast<std::uint32_t>(p[1]) << 14 |
            static_cast<std::uint32_t>(p[2]) << 7 | p[3];
    return true;
}

// Undoes unsynchronisation: drops every 0x00 that follows a 0xFF of the data as read.
std::vector<std::uint8_t> Resynchronise(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> out;
    out.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        // Compares with the input, not with the output: FF 00 00 becomes FF 00, because the second
        // zero follows a zero. A look at the last byte written would drop both.
        if (i > 0 && data[i] == 0 && data[i - 1] == 0xFF) continue;
        out.push_back(data[i]);
    }
    return out;
}

// Zero bytes fail this test, which is how ParseBody notices the padding behind the last frame.
bool IsIdChar(std::uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

// The exact ids are tested before the letter T, otherwise "TXXX" would be taken for a plain text
// frame.
FrameKind KindOf(const char* id) {
    if (std::memcmp(id, "APIC", 4) == 0) return FrameKind::Picture;
    if (std::memcmp(id, "COMM", 4) == 0) return FrameKind::Comment;
    if (std::memcmp(id, "TXXX", 4) == 0) return FrameKind::Extra;
    if (std::memcmp(id, "USLT", 4) == 0) return FrameKind::Lyrics;
    if (std::memcmp(id, "RVA2", 4) == 0) return FrameKind::Volume;
    if (id[0] == 'T') return FrameKind::Text;
    return FrameKind::Skip;
}

Id3v2Text NewEntry(const char* id) {
    Id3v2Text entry;
    std::memcpy(entry.id, id, 4);
    return entry;
}

// A description string at `data` followed by the text behind its terminator. False when the
// description has no terminator with data behind it.
bool ReadDescribedText(int encoding, const std::uint8_t* data, std::size_t size, Id3v2Text& entry) {
    std::size_t length = 0, terminator = 0;
    if (!FindId3v2Terminator(encoding, data, size, length, terminator)) return false;
    // At least one byte must follow the terminator, so a frame with a description and no text is
    // refused.
    if (length + terminator >= size) return false;
    // The results are ignored on purpose of keeping the entry: an empty encoding-0 description
    // makes the converter return false, and the field then stays as NewEntry made it.
    ConvertId3v2Text(encoding, entry.description, data, length);
    ConvertId3v2Text(encoding, entry.text, data + length + terminator, size - length - terminator);
    return true;
}

// Expects a payload without group or length bytes in front and with unsynchronisation already
// undone. Its first byte is the text encoding; an empty payload counts as encoding 0.
void StoreFrame(FrameKind kind, const char* id, const std::uint8_t* data, std::size_t size,
                Id3v2Data& out) {
    const int encoding = size > 0 ? data[0] : 0;
    switch (kind) {
        case FrameKind::Text: {
            Id3v2Text entry = NewEntry(id);
            // A frame with nothing behind its encoding byte still gets an entry, just without
            // converted text.
            if (size > 1) ConvertId3v2Text(encoding, entry.text, data + 1, size - 1);
            out.texts.push_back(std::move(entry));
            break;
        }
        case FrameKind::Picture: {
            if (size < 4) break;
            Id3v2Text entry = NewEntry(id);
            // The picture payload is kept raw and whole, encoding byte included, so this string
            // holds binary data and not UTF-8.
            entry.text.assign(reinterpret_cast<const char*>(data), size);
            out.comments.push_back(std::move(entry));
            break;
        }
        // Both kinds share one layout: the encoding, three language bytes, a description and the
        // text. Only the target list differs, as lyrics go to the texts.
        case FrameKind::Comment:
        case FrameKind::Lyrics: {
            if (size < 4) break;
            Id3v2Text entry = NewEntry(id);
            std::memcpy(entry.language, data + 1, 3);
            if (!ReadDescribedText(encoding, data + 4, size - 4, entry)) break;
            (kind == FrameKind::Comment ? out.comments : out.texts).push_back(std::move(entry));
            break;
        }
        case FrameKind::Extra: {
            if (size < 1) break;
            Id3v2Text entry = NewEntry(id);
            if (!ReadDescribedText(encoding, data + 1, size - 1, entry)) break;
            out.extras.push_back(std::move(entry));
            break;
        }
        case FrameKind::Volume:
        case FrameKind::Skip:
            break;
    }
}

}  // namespace

// Versions above 4 pass here as well, so that the callers can step over a tag they cannot read by
// its size.
bool Mp3TagParser::IsHeader(const std::uint8_t* header10, std::uint32_t& size) {
    if (std::memcmp(header10, "ID3", 3) != 0) return false;
    if (header10[3] == 0xFF || header10[4] == 0xFF) return false;
    return ReadSyncsafe32(header10 + 6, size);
}

int Mp3TagParser::ParseBody(int version, std::uint8_t flags, const std::uint8_t* body,
                            std::size_t size, Id3v2Data& data) {
    std::size_t pos = 0;
    if (flags & kTagExtendedHeader) {
        if (size < 4) return kNotATag;
        std::uint32_t extended = 0;
        // The version 3 number is a plain one and leaves out its own four bytes, while the version
        // 4 number is syncsafe and counts them. A value of 6 puts the first frame at offset 10 in
        // version 3 and at offset 6 in version 4.
        if (version == 3) {
            extended = ReadBE32(body);
            if (extended > size - 4) return kNotATag;
            pos = 4 + static_cast<std::size_t>(extended);
        } else {
            if (!ReadSyncsafe32(body, extended)) return kNotATag;
            if (extended < 4 || extended > size) return kNotATag;
            pos = extended;
        }
    }

    const std::size_t idLength = version == 2 ? 3 : 4;
    const std::size_t headerLength = version == 2 ? 6 : 10;
    // The size is compared first so that the unsigned subtraction cannot wrap. Together the tests
    // ensure that a whole frame header lies within the body.
    while (size >= headerLength && pos <= size - headerLength) {
        const std::uint8_t* header = body + pos;
        bool validId = true;
        for (std::size_t i = 0; i < idLength; ++i) validId = validId && IsIdChar(header[i]);
        if (!validId) break;  // the rest is padding

        std::uint32_t frameSize = 0;
        if (version == 2) {
            frameSize = static_cast<std::uint32_t>(header[3]) << 16 |
                        static_cast<std::uint32_t>(header[4]) << 8 | header[5];
        } else if (version == 3) {
            frameSize = ReadBE32(header + 4);
        } else if (!ReadSyncsafe32(header + 4, frameSize)) {
            break;
        }
        // The loop condition keeps this subtraction from wrapping. Frames stored before a broken
        // one stay in the record, and the tag still counts as consumed.
        if (frameSize > size - pos - headerLength) break;  // runs beyond the tag
        const std::uint8_t* frame = body + pos + headerLength;
        // Moves on before any of the checks below, so each "continue" goes to the next frame.
        pos += headerLength + frameSize;

        char id[5] = {0, 0, 0, 0, 0};
        if (version == 2) {
            const char* promoted = nullptr;
            for (const auto& pair : kPromotions) {
                if (std::memcmp(pair[0], header, 3) == 0) {
                    promoted = pair[1];
                    break;
                }
            }
            // A version 2 id that the table lacks drops the frame, as the rest of the code knows
            // only four-letter ids.
            if (!promoted) continue;
            std::memcpy(id, promoted, 4);
        } else {
            std::memcpy(id, header, 4);
        }

        const FrameKind kind = KindOf(id);
        if (kind == FrameKind::Skip) continue;

        // Counts the extra bytes that the format flags place in front of the payload. A version 4
        // frame with both a group identifier and a length indicator has 1 + 4 = 5 of them.
        std::size_t skipFront = 0;
        bool unsynchronised = false;
        if (version == 3) {
            const std::uint8_t status = header[8], format = header[9];
            // Undefined bits, compression (0x80) and encryption (0x40): not readable.
            if ((status & 0x1F) || (format & 0xDF)) continue;
            if (format & 0x20) skipFront = 1;  // group identifier
        } else if (version == 4) {
            const std::uint8_t status = header[8], format = header[9];
            // Undefined bits, compression (0x08) and encryption (0x04): not readable.
            if ((status & 0x8F) || (format & 0xBC)) continue;
            if (format & 0x40) skipFront += 1;  // group identifier
            if (format & 0x01) skipFront += 4;  // data length indicator
            // In version 4 either the frame's own flag or the tag's is enough. Frame sizes count
            // the bytes as stored, so the zeros may only be dropped after the frame has been cut
            // out.
            unsynchronised = (format & 0x02) || (flags & kTagUnsynchronised);
        }
        // Without this test a frame shorter than its extra bytes would make the payload size wrap
        // to a huge number.
        if (skipFront > frameSize) continue;
        const std::uint8_t* payload = frame + skipFront;
        std::size_t payloadSize = frameSize - skipFront;
        if (kind == FrameKind::Volume) continue;

        if (unsynchronised) {
            const std::vector<std::uint8_t> plain = Resynchronise(payload, payloadSize);
            StoreFrame(kind, id, plain.data(), plain.size(), data);
        } else {
            StoreFrame(kind, id, payload, payloadSize, data);
        }
    }
    return kConsumed;
}

int Mp3TagParser::ParseBuffer(const std::uint8_t* bytes, std::size_t size, Id3v2Data& data,
                              std::size_t& consumed) {
    consumed = 0;
    std::uint32_t bodySize = 0;
    if (size < 10 || !IsHeader(bytes, bodySize)) return kNotATag;
    const int version = bytes[3];
    const std::uint8_t flags = bytes[5];
    // This is the size the header claims, even when the buffer holds less. A version 4 tag with a
    // body of 500 bytes and a footer gives 10 + 500 + 10 = 520.
    consumed = 10 + static_cast<std::size_t>(bodySize) + ((flags & kTagFooter) && version == 4 ? 10 : 0);
    // Undefined flag bits or an unknown version leave the record untouched, yet the caller learns
    // how far to skip.
    if ((flags & 0x0F) || version > 4 || version < 2) return kConsumed;
    if (version == 2 && (flags & kTagExtendedHeader)) return kConsumed;  // compressed: unreadable

    // A tag cut short by the end of the data keeps the frames that are whole.
    const std::size_t available = size - 10 < bodySize ? size - 10 : bodySize;
    // Each parsed tag overwrites this, so after several tags the version is that of the last one
    // parsed.
    data.version = version;
    // The restored bytes must exist before ParseBody runs, because it steps through them by the
    // frame sizes.
    if ((flags & kTagUnsynchronised) && version < 4) {
        const std::vector<std::uint8_t> plain = Resynchronise(bytes + 10, available);
        return ParseBody(version, flags, plain.data(), plain.size(), data);
    }
    return ParseBody(version, flags, bytes + 10, available, data);
}

int Mp3TagParser::ParseTag(InputStream& stream, Id3v2Data& data) {
    const std::int64_t start = stream.GetPosition();
    std::uint8_t header[10];
    std::uint32_t bodySize = 0;
    if (stream.ReadFully(header, 10) != 10 || !IsHeader(header, bodySize)) {
        stream.Seek(start, InputStream::kSeekFromStart);
        return kNotATag;
    }
    const int version = header[3];
    const std::uint8_t flags = header[5];
    // Taken from the header alone, so the stream ends up behind the tag however much of the body
    // is read or understood.
    const std::int64_t end =
        start + 10 + bodySize + ((flags & kTagFooter) && version == 4 ? 10 : 0);

    // Read no more than the stream holds, and no more than the cap.
    std::int64_t wanted = bodySize;
    const std::int64_t streamSize = stream.GetSize();
    // With a start of 0, a body of 1000 and a stream of 600 bytes, 590 are wanted. A stream size
    // of zero or less sets no limit.
    if (streamSize > 0 && start + 10 + wanted > streamSize) wanted = streamSize - start - 10;
    if (wanted < 0) wanted = 0;
    const bool readable = !((flags & 0x0F) || version > 4 || version < 2 ||
                            (version == 2 && (flags & kTagExtendedHeader)));
    if (!readable || wanted > kMaxTagBytes) {
        stream.Seek(end, InputStream::kSeekFromStart);
        return kConsumed;
    }

    std::vector<std::uint8_t> tag;
    try {
        // The header's ten bytes are kept in front of the body because ParseBuffer expects the tag
        // in one piece.
        tag.resize(10 + static_cast<std::size_t>(wanted));
    } catch (const std::bad_alloc&) {
        stream.Seek(end, InputStream::kSeekFromStart);
        return kNotATag;
    }
    std::memcpy(tag.data(), header, 10);
    const std::int64_t got = stream.ReadFully(tag.data() + 10, wanted);
    // Only an aborted stream is an error here. Any other short read goes on with the bytes that
    // came, and the whole frames among them are kept.
    if (got < wanted && stream.IsAborted()) return kReadError;
    tag.resize(10 + static_cast<std::size_t>(got));

    std::size_t consumed = 0;
    const int result = ParseBuffer(tag.data(), tag.size(), data, consumed);
    stream.Seek(end, InputStream::kSeekFromStart);
    return result;
}

bool Mp3TagParser::ParseTags(InputStream& stream, Id3v2Data& data) {
    bool any = false;
    // A bound on the tags in a row, so a stream of back-to-back empty tags cannot loop for long.
    for (int i = 0; i < 16; ++i) {
        const std::int64_t before = stream.GetPosition();
        if (ParseTag(stream, data) != kConsumed) break;
        any = true;
        // A stream that has not moved forward would deliver the same tag again and store its
        // frames twice.
        if (stream.GetPosition() <= before) break;
    }
    return any;
}

void Mp3TagParser::LinkFields(Id3v2Data& data) {
    // The links are indices into the lists, with -1 for none. Resetting them first allows a
    // repeated call after more frames were added.
    data.title = data.artist = data.album = data.year = data.genre = data.comment = -1;
    int recordingTime = -1;
    for (int i = 0; i < static_cast<int>(data.texts.size()); ++i) {
        const Id3v2Text& entry = data.texts[i];
        // The test for a negative link keeps the first match, and the lines without it keep the
        // last. With "TIT2" at 0 and 3 the title is 0, with "TCON" at 1 and 4 the genre is 4.
        if (data.title < 0 && entry.HasId("TIT2")) data.title = i;
        if (data.artist < 0 && entry.HasId("TPE1")) data.artist = i;
        if (data.album < 0 && entry.HasId("TALB")) data.album = i;
        if (entry.HasId("TYER")) data.year = i;
        if (entry.HasId("TDRC")) recordingTime = i;
        if (entry.HasId("TCON")) data.genre = i;
    }
    // Version 2.4 has no TYER: its recording time starts with the year.
    if (data.year < 0) data.year = recordingTime;

    int lastComment = -1, lastPlain = -1;
    for (int i = 0; i < static_cast<int>(data.comments.size()); ++i) {
        const Id3v2Text& entry = data.comments[i];
        // Pictures are stored in this list too, so the id has to be checked.
        if (!entry.HasId("COMM")) continue;
        lastComment = i;
        if (entry.description.empty() || entry.description[0] == 0) lastPlain = i;
    }
    // With described comments at 0 and 2 and a plain one at 1, the link is 1; without the plain
    // one it would be the last comment.
    data.comment = lastPlain >= 0 ? lastPlain : lastComment;
}
