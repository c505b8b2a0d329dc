#pragma once

#include <cstddef>

#include "library/tags/TagExtrasSink.h"

class LyricDocument;

// Lyrics stored in a file's tags, loaded through the same reader as an LRC file: the text is
// registered as a memory file for the time of the load, under a name of its own for each load
// (so two loads never meet in the registry) that ends in ".lrc" (so the document takes it).

// Loads lyrics the tag stored as bytes; their encoding is detected as for a file (byte order
// marks, UTF-8, else GB18030). True when the text could be read, with or without time stamps.
// Takes the document's lock for the load.
bool LoadEmbeddedLyricBytes(LyricDocument& document, const char* bytes, std::size_t length);

// Loads lyrics the tag stored as UTF-16 units: read as a UTF-16 file with a byte order mark.
bool LoadEmbeddedLyricWide(LyricDocument& document, const char16_t* units, std::size_t count);

// The sink that hands a tag's lyrics to a document. Several tags of one file may carry lyrics:
// the first that gives the document a line stays. Cue sheets and pictures are ignored. Used on
// the thread that reads the tags.
class EmbeddedLyricSink final : public TagExtrasSink {
public:
    explicit EmbeddedLyricSink(LyricDocument& document) : document_(document) {}

    void OnLyrics(const char* bytes, int length) override;
    void OnLyricsWide(const char16_t* text, int count) override;

private:
    bool HasLines() const;

    LyricDocument& document_;
};
