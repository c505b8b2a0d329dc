#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "library/tags/TagExtrasSink.h"

// Builders of tag bytes for the tag reader tests, and a sink that keeps what it is handed.

// Integers in a byte string.
std::string BigEndian(std::uint64_t value, int bytes);
std::string LittleEndian(std::uint64_t value, int bytes);
std::string Syncsafe(std::uint32_t value);

// An ID3v2 tag: the 10-byte header (syncsafe size of `body`) and the body.
std::string Id3v2Tag(int version, std::uint8_t flags, const std::string& body);
// One frame: version 2 has 3-character ids and 3-byte sizes; version 3 plain 4-byte sizes;
// version 4 syncsafe sizes. `flags` are the two flag bytes of versions 3 and 4.
std::string Id3v2Frame(int version, const std::string& id, const std::string& data,
                       std::uint16_t flags = 0);
// A text frame in encoding 0 (the bytes as given) or 3 (UTF-8).
std::string Id3v2TextFrame(int version, const std::string& id, const std::string& text, int encoding = 3);

// The 128-byte ID3v1 tag; `track` above 0 makes it ID3v1.1.
std::string Id3v1Tag(const std::string& title, const std::string& artist, const std::string& album,
                     const std::string& year, const std::string& comment, int track, int genre);

// An APE tag (items and footer, no header) of version 1000 or 2000. Items: key, value, flags.
struct ApeItem {
    std::string key;
    std::string value;
    std::uint32_t flags = 0;
};
std::string ApeTagBytes(std::uint32_t version, const std::vector<ApeItem>& items);

// A Lyrics3 version 2.00 block holding an "IND" field and the "LYR" field.
std::string Lyrics3Block(const std::string& lyrics);

// An MP4 box: 32-bit size, type, payload.
std::string Mp4Box(const std::string& type, const std::string& payload);
// An "ilst" item holding one "data" child (type 1 UTF-8, or 13 JPEG for covers).
std::string Mp4DataItem(const std::string& type, const std::string& value, std::uint32_t dataType = 1);

// ASF: the header object around `objects` (count given), a Content Description object, an
// Extended Content Description object of (name, type, value) descriptors.
std::string AsfHeader(int objectCount, const std::string& objects);
std::string AsfContentDescription(const std::u16string& title, const std::u16string& author);
struct AsfDescriptor {
    std::u16string name;
    std::uint16_t type;
    std::string value;
};
std::string AsfExtendedContent(const std::vector<AsfDescriptor>& descriptors);
// UTF-16LE bytes of a text, with a terminating zero unit when asked.
std::string Utf16Le(const std::u16string& text, bool terminated = true);

// Keeps every call it receives.
class RecordingSink : public TagExtrasSink {
public:
    std::vector<std::pair<std::string, bool>> cueSheets;
    std::vector<std::string> pictures;
    std::vector<std::string> lyrics;
    std::vector<std::u16string> wideLyrics;

    void OnCueSheet(const char* bytes, int length, bool isUtf8) override {
        cueSheets.emplace_back(std::string(bytes, static_cast<std::size_t>(length)), isUtf8);
    }
    void OnPicture(const void* bytes, int length) override {
        pictures.emplace_back(static_cast<const char*>(bytes), static_cast<std::size_t>(length));
    }
    void OnLyrics(const char* bytes, int length) override {
        lyrics.emplace_back(bytes, static_cast<std::size_t>(length));
    }
    void OnLyricsWide(const char16_t* text, int count) override {
        wideLyrics.emplace_back(text, static_cast<std::size_t>(count));
    }
};
