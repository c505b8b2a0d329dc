#pragma once

#include <cstdint>

class InputStream;
struct TrackInfo;

constexpr int kId3v1Size = 128;

// Reads the last 128 bytes of the stream into `block`; true when they are an ID3v1 tag (they
// begin with "TAG"). The stream's position is left anywhere. The caller's thread.
bool ReadId3v1Block(InputStream& stream, std::uint8_t (&block)[kId3v1Size]);

// Fills the record's empty fields from an ID3v1 block: title, artist, album and comment (30 bytes
// each, legacy code page, up to the first zero), the year, the ID3v1.1 track byte (when the byte
// before it is 0) and the genre byte (0-147 through the genre table).
void ApplyId3v1Block(const std::uint8_t (&block)[kId3v1Size], TrackInfo& record);
