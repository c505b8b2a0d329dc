#pragma once

// Where the tag readers hand what a tag embeds besides its text fields: a cue sheet, a picture,
// lyrics. An implementation overrides the operations it needs; the others do nothing. The bytes
// are valid only during the call. Called on the thread that runs ReadTags.
class TagExtrasSink {
public:
    virtual ~TagExtrasSink() = default;

    // A cue sheet stored in the tag; `isUtf8` when the tag says its text is UTF-8.
    virtual void OnCueSheet(const char* bytes, int length, bool isUtf8) {
        (void)bytes, (void)length, (void)isUtf8;
    }

    // The bytes of an embedded image file.
    virtual void OnPicture(const void* bytes, int length) { (void)bytes, (void)length; }

    // Lyrics (LRC or plain text) as the tag stored them, in whatever encoding that was.
    virtual void OnLyrics(const char* bytes, int length) { (void)bytes, (void)length; }

    // Lyrics stored as UTF-16 text; `count` in UTF-16 units.
    virtual void OnLyricsWide(const char16_t* text, int count) { (void)text, (void)count; }
};
