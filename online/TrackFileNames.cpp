#include "online/TrackFileNames.h"

#include "core/util/FileNames.h"
#include "core/util/Trim.h"

namespace {

// A part of a name as it goes into the name: the text itself; a text that cleans to nothing
// (dots, only characters a name drops) by its hashed form, so that it neither vanishes from the
// name nor shares one with another such text; empty for a blank one, which names nobody.
std::u16string Part(std::u16string_view text) {
    if (TrimBlanks(text).empty()) return {};
    std::u16string cleaned(text);
    MakeValidFileName(cleaned);
    if (!cleaned.empty()) return std::u16string(text);
    return MakeValidFileNameWithExtension(text, u"");
}

std::u16string Joined(std::u16string_view artist, std::u16string_view what, std::u16string_view extension) {
    const std::u16string part = Part(what);
    if (part.empty()) return {};
    return MakeValidFileNameWithExtension(Part(artist) + u" - " + part, extension);
}

}  // namespace

std::u16string LyricFileName(std::u16string_view artist, std::u16string_view title) {
    return Joined(artist, title, u".LRC");
}

std::u16string AlbumPictureFileName(std::u16string_view artist, std::u16string_view album) {
    return Joined(artist, album, u".image");
}

std::u16string ArtistPictureFileName(std::u16string_view artist) {
    const std::u16string part = Part(artist);
    if (part.empty()) return {};
    return MakeValidFileNameWithExtension(part, u".image");
}
