/*
 * Moves parsed ID3v2 frames into a track record and hands the picture and lyrics to an optional
 * sink. ApplyId3v2Data takes the linked fields first and then walks the frame lists for what the
 * links do not cover, so the order of the steps decides which frame wins. It resolves genre
 * references through ResolveId3v2Genre and locates image bytes with FindApicImage. The sink is
 * given pointers into the parsed data, not copies.
 */
#include "library/tags/Id3v2Apply.h"

#include <cstring>
#include <string>

#include "library/tags/FieldName.h"
#include "library/tags/Id3v1Genres.h"
#include "library/tags/Id3v2Data.h"
#include "library/tags/Id3v2TextConvert.h"
#include "library/tags/TagExtrasSink.h"
#include "library/tags/TagFill.h"
#include "library/tags/TrackInfo.h"

namespace {

// Refuses a missing or empty text and one that begins with a control character. The unsigned cast
// lets UTF-8 lead bytes, negative where char is signed, count as visible.
bool StartsVisible(const std::string* text) {
    return text && !text->empty() && static_cast<unsigned char>((*text)[0]) > 31;
}

// The value of a text that is all decimal digits (1 to 3 of them); -1 otherwise.
int SmallNumber(const std::string& text) {
    // Three digits are enough for the genre table and keep the value at 999 or less.
    if (text.empty() || text.size() > 3) return -1;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

// For example, "(17)" and "(17)Live" both give the name of genre 17, "(200)Live" gives "Live"
// because 200 is outside the table, and "(Live)" and "(200)" come back unchanged. SmallNumber's -1
// also finds no name, so text that is not a number falls through.
std::string ResolveId3v2Genre(const std::string& text) {
    if (text.size() > 2 && text[0] == '(') {
        const std::size_t close = text.find(')');
        if (close == std::string::npos) return text;
        const int index = SmallNumber(text.substr(1, close - 1));
        if (const char* name = Id3v1GenreName(index)) return name;
        if (close + 1 == text.size()) {
            if (text == "(RX)") return "Remix";
            if (text == "(CR)") return "Cover";
        } else if (index >= 0) {
            return text.substr(close + 1);  // an unknown reference with a refinement: the text
        }
        return text;
    }
    if (const char* name = Id3v1GenreName(SmallNumber(text))) return name;
    return text;
}

// Walks the frame field by field, checking the remaining size before each step. With encoding 0,
// the type "image/png" and an empty description, the MIME type and its zero fill bytes 1 to 10,
// the picture type is byte 11, the description's zero is byte 12 and the image starts at 13.
// `offset` is written only on success.
bool FindApicImage(const std::uint8_t* frame, std::size_t size, std::size_t& offset) {
    if (size < 2) return false;
    const int encoding = frame[0];
    std::size_t pos = 1, length = 0, terminator = 0;
    // MIME type: Latin-1, one zero byte.
    if (!FindId3v2Terminator(0, frame + pos, size - pos, length, terminator)) return false;
    pos += length + terminator;
    if (pos >= size) return false;
    pos += 1;  // picture type
    if (pos >= size) return false;
    // Description in the frame's encoding.
    if (!FindId3v2Terminator(encoding, frame + pos, size - pos, length, terminator)) return false;
    pos += length + terminator;
    if (pos >= size) return false;
    offset = pos;
    return true;
}

void ApplyId3v2Data(const Id3v2Data& data, TrackInfo& record, TagExtrasSink* sink) {
    // Each linked field counts on its own: a tag without a title still names its artist.
    if (const std::string* title = data.LinkedText(data.title); StartsVisible(title)) FillText(record.title, *title);
    if (const std::string* artist = data.LinkedText(data.artist); StartsVisible(artist)) FillText(record.artist, *artist);
    if (const std::string* album = data.LinkedText(data.album); StartsVisible(album)) FillText(record.album, *album);
    if (const std::string* year = data.LinkedText(data.year)) FillNumber(record.year, *year);
    if (const std::string* genre = data.LinkedText(data.genre); StartsVisible(genre)) {
        FillText(record.genre, ResolveId3v2Genre(*genre));
    }
    if (const std::string* comment = data.LinkedComment(); StartsVisible(comment)) FillText(record.comment, *comment);

    const std::string* lyrics = nullptr;
    for (const Id3v2Text& entry : data.texts) {
        if (entry.HasId("TRCK")) FillNumber(record.trackNumber, entry.text);
        // Backs up the linked title: it matters only when the record's title is still empty at
        // this point.
        if (entry.HasId("TIT2") && StartsVisible(&entry.text)) FillText(record.title, entry.text);
        if (!lyrics && entry.HasId("USLT") && !entry.text.empty()) lyrics = &entry.text;
    }

    bool pictureSent = false;
    for (const Id3v2Text& entry : data.comments) {
        if (!entry.HasId("APIC")) continue;
        // Set before the sink is considered, so the flag is right even without a sink or when no
        // image can be found in the frame.
        record.SetFlag(TRACK_INFO_HAS_PICTURE);
        // One picture is sent at most. A frame without a usable image does not count, so the next
        // "APIC" gets its turn.
        if (!sink || pictureSent) continue;
        const auto* frame = reinterpret_cast<const std::uint8_t*>(entry.text.data());
        std::size_t offset = 0;
        if (FindApicImage(frame, entry.text.size(), offset)) {
            sink->OnPicture(frame + offset, static_cast<int>(entry.text.size() - offset));
            pictureSent = true;
        }
    }

    for (const Id3v2Text& entry : data.extras) {
        if (entry.description.size() > 5 && StartsWithFieldName(entry.description, "LYRICS")) {
            record.SetFlag(TRACK_INFO_HAS_LYRICS);
            // A "USLT" text found above takes precedence; among the "TXXX" entries the first with
            // a text is used.
            if (!lyrics && !entry.text.empty()) lyrics = &entry.text;
        }
    }
    if (lyrics) {
        // Needed for "USLT" lyrics, for which no flag has been set so far.
        record.SetFlag(TRACK_INFO_HAS_LYRICS);
        if (sink) sink->OnLyrics(lyrics->data(), static_cast<int>(lyrics->size()));
    }
}
