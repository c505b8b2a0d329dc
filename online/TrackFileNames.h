#pragma once

#include <string>
#include <string_view>

// The file names under which the lyric and the pictures of a local track are stored by the
// downloads and found by the lookups, both sides with these same names:
//   lyric           artist + " - " + title + ".LRC"
//   album picture   artist + " - " + album + ".image"
//   artist picture  artist + ".image"
// each made a valid file name that keeps its extension (MakeValidFileNameWithExtension).
//
// A name must say whose file it is: it is empty, and nothing is stored or looked up under it,
// when the part it is for is empty or blank: a lyric needs a title, an album picture an album, an
// artist picture an artist. Without them every such track would share one file (" - .image" once
// gave every untagged track the same cover). A part that cleans to nothing but is not blank
// (dots, only characters a name drops) is written as "_" and eight hex digits of its text's hash,
// the same for the same text. The artist part of a lyric or album picture may be empty: the name
// then begins with "- " ("- 22 三声道.LRC" for an untagged file named so, whose title is its file's
// name), which no track with an artist shares. Pure functions; any thread.
std::u16string LyricFileName(std::u16string_view artist, std::u16string_view title);
std::u16string AlbumPictureFileName(std::u16string_view artist, std::u16string_view album);
std::u16string ArtistPictureFileName(std::u16string_view artist);
