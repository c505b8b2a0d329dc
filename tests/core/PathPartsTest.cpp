/*
 * Checks the helpers that take a UTF-16 path apart, test its extension without regard to ASCII
 * case, and add a closing slash. Only '/' separates folders, and the last dot after the last slash
 * separates title from extension, so "a.b.mp3" has the title "a.b".
 */
#include <gtest/gtest.h>

#include "core/util/PathParts.h"

TEST(HasExtension, NeedsADotAndALongerPath) {
    EXPECT_TRUE(HasExtension(u"/music/song.MP3", u"mp3"));
    EXPECT_TRUE(HasExtension(u"list.LocalList", u"locallist"));
    EXPECT_TRUE(HasExtension(u".mp3", u"mp3"));
    EXPECT_FALSE(HasExtension(u"mp3", u"mp3"));        // exactly the extension
    EXPECT_FALSE(HasExtension(u"/music/songmp3", u"mp3"));
    EXPECT_FALSE(HasExtension(u"/music/song.mp4", u"mp3"));
    EXPECT_FALSE(HasExtension(u"", u"mp3"));
    EXPECT_FALSE(HasExtension(u"a.\u00c9", u"\u00e9"));  // only ASCII letters are folded
}

TEST(PathParts, SplitsAtForwardSlashesOnly) {
    // A path without a slash has an empty folder and an empty name, yet title and extension are
    // still found: "song.flac" gives "song" and "flac".
    struct Case {
        std::u16string path, folder, name, title, extension, parent;
    } cases[] = {
        {u"/home/u/Music/a.b.mp3", u"/home/u/Music/", u"a.b.mp3", u"a.b", u"mp3", u"Music"},
        {u"song.flac", u"", u"", u"song", u"flac", u""},              // bare name: no separator
        {u"/music.d/track", u"/music.d/", u"track", u"track", u"", u"music.d"},  // the dot is in a folder
        {u"/song.mp3", u"/", u"song.mp3", u"song", u"mp3", u""},      // one separator only
        {u"Music/song.mp3", u"Music/", u"song.mp3", u"song", u"mp3", u""},
        {u"/a/b/", u"/a/b/", u"", u"", u"", u"b"},
        {u"C:\\Music\\x.mp3", u"", u"", u"C:\\Music\\x", u"mp3", u""},  // "\" and ":" are plain characters
        {u"/m/a\\b:c.ogg", u"/m/", u"a\\b:c.ogg", u"a\\b:c", u"ogg", u"m"},
        {u"/m/trailing.", u"/m/", u"trailing.", u"trailing", u"", u"m"},
        {u"", u"", u"", u"", u"", u""},
    };
    for (const auto& c : cases) {
        // The length in UTF-16 units tells which row failed.
        SCOPED_TRACE(::testing::Message() << "case with " << c.path.size() << " units");
        // The folder keeps its closing slash while the parent name has none: "/home/u/Music/"
        // against "Music".
        EXPECT_EQ(GetFolderPart(c.path), c.folder);
        EXPECT_EQ(GetFileNamePart(c.path), c.name);
        EXPECT_EQ(GetFileTitle(c.path), c.title);
        EXPECT_EQ(GetExtensionPart(c.path), c.extension);
        EXPECT_EQ(GetParentFolderName(c.path), c.parent);
    }
}

TEST(EnsureTrailingSlash, AppendsOneSlash) {
    struct Case {
        std::u16string in, out;
    } cases[] = {
        {u"/music", u"/music/"},
        {u"/music/", u"/music/"},
        {u"", u"/"},
        {u"C:\\music\\", u"C:\\music\\/"},
    };
    // Each row is copied because EnsureTrailingSlash changes its argument in place.
    for (auto c : cases) {
        EnsureTrailingSlash(c.in);
        EXPECT_EQ(c.in, c.out);
    }
}
