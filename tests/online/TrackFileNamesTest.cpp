#include <gtest/gtest.h>

#include <string>

#include "core/text/TextConvert.h"
#include "core/util/FileNames.h"
#include "online/TrackFileNames.h"

namespace {

// The names of a track's lyric and pictures say whose they are: none without the part they are
// for; the names of tracks with that part are the ones every build has used.
TEST(TrackFileNames, ANameNeedsThePartItIsForAndKeepsTheNamesInUse) {
    struct Case {
        const char16_t* artist;
        const char16_t* part;  // the title, and the album
        const char* lyric;     // "" for none; the album picture is the same with ".image"
    } const cases[] = {
        {u"歌手", u"歌名", "歌手 - 歌名.LRC"},
        {u"AC/DC", u"T?", "ACDC - T.LRC"},
        {u"", u"22 三声道", "- 22 三声道.LRC"},  // an untagged file: its name is the title
        {u"  ", u"Song", "- Song.LRC"},
        {u"歌手", u"", ""},
        {u"歌手", u" \t ", ""},
        {u"", u"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(std::u16string(c.artist) + u"|" + c.part));
        EXPECT_EQ(WideToUtf8(LyricFileName(c.artist, c.part)), c.lyric);
        const std::string lyric = c.lyric;
        const std::string album = lyric.empty() ? "" : lyric.substr(0, lyric.size() - 4) + ".image";
        EXPECT_EQ(WideToUtf8(AlbumPictureFileName(c.artist, c.part)), album);
        if (!lyric.empty()) {
            EXPECT_EQ(LyricFileName(c.artist, c.part),
                      MakeValidFileNameWithExtension(std::u16string(c.artist) + u" - " + c.part, u".LRC"));
        }
    }
    EXPECT_EQ(WideToUtf8(ArtistPictureFileName(u"歌手")), "歌手.image");
    EXPECT_TRUE(ArtistPictureFileName(u"").empty());
    EXPECT_TRUE(ArtistPictureFileName(u"   ").empty());
}

// A part that cleans to nothing but is there (dots, only characters a name drops) is named by
// its text's hash: such tracks neither share a name with each other nor with a track that lacks
// the part.
TEST(TrackFileNames, APartThatCleansToNothingGetsANameOfItsOwn) {
    const std::u16string names[] = {
        LyricFileName(u"", u"???"),       LyricFileName(u"", u"**"),         LyricFileName(u"...", u"Song"),
        LyricFileName(u"", u"Song"),      ArtistPictureFileName(u".."),      ArtistPictureFileName(u"."),
        AlbumPictureFileName(u"A", u"|"), AlbumPictureFileName(u"A", u"<>"),
    };
    for (std::size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(WideToUtf8(names[i]));
        EXPECT_FALSE(names[i].empty());
        EXPECT_NE(names[i].front(), u'.');
        for (std::size_t j = i + 1; j < std::size(names); ++j) EXPECT_NE(names[i], names[j]);
    }
}

}  // namespace
