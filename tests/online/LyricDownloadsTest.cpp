/*
 * Checks which downloaded lyrics and pictures are kept, under what name and folder, and what
 * becomes of a file already there. A test builds a LyricResult whose URLs tell the test server
 * what to answer, passes it to a download function, then compares the returned path with what is
 * on disk. A refusal is expected to return false, clear the path and store nothing new. Two tests
 * also ask the lookup side for the same names, because a file stored under a name the lookup does
 * not build would not be found again. Loops that count files reset their folder or file for each
 * case.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/text/TextConvert.h"
#include "library/tracks/LocalTrack.h"
#include "online/images/PicturePaths.h"
#include "online/lyrics/LyricDownloads.h"
#include "online/lyrics/LyricLookup.h"
#include "tests/online/LyricServerFixture.h"
#include "tests/support/TempDir.h"

namespace {

// Builds the results the tests start from. Tests change single fields afterwards, so the names set
// here also fix the expected file names, such as "歌手 - 歌名.LRC".
class LyricDownloads : public LyricServerTest {
protected:
    // The query strings choose the server's answer. The default picture size of 4096 lies above
    // the one-kilobyte limit, so pictures are accepted unless a test asks for something else. The
    // escaped title in the lyric URL is 歌名 in UTF-8, the same as result.title.
    LyricResult Result(const std::string& lyricQuery, const std::string& coverQuery = "size=4096",
                       const std::string& artistQuery = "size=4096") const {
        LyricResult result;
        result.artist = u"歌手";
        result.title = u"歌名";
        result.album = u"专辑";
        result.lyricUrl = Url("/files/gen/lyric.lrc?title=%e6%ad%8c%e5%90%8d&" + lyricQuery);
        result.albumCoverUrl = Url("/files/gen/cover.bmp?" + coverQuery);
        result.artistImageUrl = Url("/files/gen/artist.bmp?" + artistQuery);
        return result;
    }
    // A result whose lyric is the bytes given, served as a plain file.
    LyricResult Serving(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before a test can request the URL.
        std::ofstream(service_.filesFolder() + name, std::ios::binary) << bytes;
        // Artist and title stay the usual ones, so whatever bytes are served aim at the same
        // target file.
        LyricResult result = Result("n=1");
        result.lyricUrl = Url("/files/" + name);
        return result;
    }
};

TEST_F(LyricDownloads, AResultIsDownloadedUnderItsNames) {
    const LyricResult result = Result("n=1");
    std::u16string lyric, cover, artist;
    ASSERT_TRUE(DownloadLyricFile(result, lyric));
    ASSERT_TRUE(DownloadAlbumPicture(result, cover));
    ASSERT_TRUE(DownloadArtistPicture(result, artist));
    EXPECT_EQ(WideToUtf8(lyric), LyricFolder() + "歌手 - 歌名.LRC");
    EXPECT_EQ(WideToUtf8(cover), AlbumFolder() + "歌手 - 专辑.image");
    EXPECT_EQ(WideToUtf8(artist), ArtistFolder() + "歌手.image");
    // The title in this line is the one the URL carried percent-encoded.
    EXPECT_NE(ReadWholeFile(WideToUtf8(lyric)).find("[00:01.00]第一行 歌名"), std::string::npos);
    // A BMP file starts with the two bytes "BM".
    EXPECT_EQ(ReadWholeFile(WideToUtf8(cover)).substr(0, 2), "BM");
    // Nothing else is left in the folders (no temporary file).
    EXPECT_EQ(FilesIn(LyricFolder()).size(), 1u);
    EXPECT_EQ(FilesIn(AlbumFolder()).size(), 1u);
}

TEST_F(LyricDownloads, ALyricIsKeptOnlyWhenItsContentLengthIsAbsentOrItsSize) {
    struct Case {
        const char* query;
        bool kept;
    } const cases[] = {
        {"n=1", true},            // Content-Length equal to the size
        {"length=none", true},    // no Content-Length
        {"length=zero", false},   // Content-Length: 0
        {"length=wrong", false},  // Content-Length that is not the size
    };
    for (const Case& c : cases) {
        // Starts non-empty so that the check below proves a refusal clears the path rather than
        // leaving it untouched.
        std::u16string path = u"stale";
        EXPECT_EQ(DownloadLyricFile(Result(c.query), path), c.kept) << c.query;
        EXPECT_EQ(path.empty(), !c.kept) << c.query;
        EXPECT_EQ(FilesIn(LyricFolder()).size(), c.kept ? 1u : 0u) << c.query;
        // A kept file would spoil the next case's count. The folder is created again because a
        // download needs it to exist.
        std::filesystem::remove_all(LyricFolder());
        std::filesystem::create_directories(LyricFolder());
    }
}

// The limit is exclusive: 1024 bytes are refused and 1025 kept. The text case is 4096 bytes long,
// so its refusal comes from the content and not from the size.
TEST_F(LyricDownloads, APictureIsKeptOnlyAboveOneKilobyteAndWhenItIsAnImage) {
    struct Case {
        const char* query;
        bool kept;
    } const cases[] = {
        {"size=1024", false},
        {"size=1025", true},
        {"size=4096&kind=text", false},
    };
    for (const Case& c : cases) {
        const LyricResult result = Result("n=1", c.query, c.query);
        std::u16string cover, artist;
        EXPECT_EQ(DownloadAlbumPicture(result, cover), c.kept) << c.query;
        EXPECT_EQ(DownloadArtistPicture(result, artist), c.kept) << c.query;
        EXPECT_EQ(FilesIn(AlbumFolder()).size(), c.kept ? 1u : 0u) << c.query;
        EXPECT_EQ(FilesIn(ArtistFolder()).size(), c.kept ? 1u : 0u) << c.query;
        if (c.kept) EXPECT_EQ(std::filesystem::file_size(WideToUtf8(cover)), 1025u);
        for (const std::string& folder : {AlbumFolder(), ArtistFolder()}) {
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
        }
    }
}

// Separators and the colon are dropped, and so are dots at the start of the whole name, while dots
// further in stay. "../../a/b" with "..\c:d" thus gives "ab - ..cd".
TEST_F(LyricDownloads, ServerTextWithSeparatorsOrDotsGivesAFileDirectlyInItsFolder) {
    LyricResult result = Result("n=1");
    result.artist = u"../../a/b";
    result.title = u"..\\c:d";
    result.album = u"../专辑";
    std::u16string lyric, cover, artist;
    ASSERT_TRUE(DownloadLyricFile(result, lyric));
    ASSERT_TRUE(DownloadAlbumPicture(result, cover));
    ASSERT_TRUE(DownloadArtistPicture(result, artist));
    EXPECT_EQ(WideToUtf8(lyric), LyricFolder() + "ab - ..cd.LRC");
    EXPECT_EQ(WideToUtf8(cover), AlbumFolder() + "ab - ..专辑.image");
    EXPECT_EQ(WideToUtf8(artist), ArtistFolder() + "ab.image");
    for (const auto& path : {lyric, cover, artist}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(WideToUtf8(path)));
    }
    // Nothing was written above the folders.
    EXPECT_EQ(FilesIn(Root() + "IMAGE/").size(), 2u);  // ALBUM and ARTIST
}

TEST_F(LyricDownloads, OnlyWhatReadsAsALyricReplacesOne) {
    const std::string mine = LyricFolder() + "歌手 - 歌名.LRC";
    struct Case {
        const char* name;
        // A std::string with an explicit length where the bytes contain zeros: built from the bare
        // literal, the picture would end after 8 bytes and the UTF-16 text after 3.
        std::string bytes;
        bool kept;
    } const cases[] = {
        {"an HTML page answered with 200",
         "<!DOCTYPE html>\n<html><body>[00:01.00] not found</body></html>\n", false},
        {"markup after blank lines", "\r\n  \n<?xml version=\"1.0\"?><lrc>[00:01.00]x</lrc>", false},
        {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR[00:01.00]", 26), false},
        {"bytes the code page cannot decode", "[00:01.00]\xff\xfe\xff\xff\x80\n", false},
        {"text without a time stamp", "just some words\n", false},
        {"UTF-8 with its mark", "\xef\xbb\xbf[ti:t]\n[00:01.00]第一行\n", true},
        {"the code page (GB18030)", "[00:01.00]\xd6\xd0\xce\xc4\n", true},
        {"UTF-16LE with its mark", std::string("\xff\xfe[\0" "0\0" "1\0:\0" "0\0" "2\0]\0x\0", 18), true},
        {"a lyric line that mentions a tag", "[00:01.00]<b>bold</b> words\n", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Written afresh for every case, since a kept download has replaced it.
        std::ofstream(mine) << "[00:00.00]my own lyric";
        std::u16string path = u"stale";
        EXPECT_EQ(DownloadLyricFile(Serving("case" + std::to_string(++n) + ".lrc", c.bytes), path), c.kept)
            << c.name;
        EXPECT_EQ(path.empty(), !c.kept) << c.name;
        // A kept lyric is stored byte for byte in the encoding it came in, with its mark and
        // without conversion to UTF-8.
        EXPECT_EQ(ReadWholeFile(mine), c.kept ? c.bytes : "[00:00.00]my own lyric") << c.name;
        EXPECT_EQ(FilesIn(LyricFolder()).size(), 1u) << c.name << ": no temporary file is left";
    }
}

TEST_F(LyricDownloads, ALongNameKeepsItsExtensionAndTheLookupFindsIt) {
    LyricResult result = Result("n=1");
    result.artist = u"很长的歌手名字";
    // 90 characters of 3 bytes are 270; with the artist's 21 and the separator's 3 the name
    // reaches 294 bytes before its extension.
    result.title = std::u16string(90, u'长');  // "artist - title" beyond 255 bytes
    result.album = std::u16string(90, u'辑');
    std::u16string lyric, cover;
    ASSERT_TRUE(DownloadLyricFile(result, lyric));
    ASSERT_TRUE(DownloadAlbumPicture(result, cover));
    EXPECT_TRUE(lyric.ends_with(u".LRC")) << WideToUtf8(lyric);
    EXPECT_TRUE(cover.ends_with(u".image")) << WideToUtf8(cover);
    // The track's file name has nothing in common with the lyric's, so the lookup has to shorten
    // the name from the tags exactly as the download did.
    LocalTrack track;
    track.fileName = Utf8ToWide(dir_.path() + "music/song.mp3");
    track.tags.artist = result.artist;
    track.tags.title = result.title;
    std::u16string found, package;
    ASSERT_TRUE(FindLyricFile(track, found, package));
    EXPECT_EQ(found, lyric);
    std::u16string expectedCover;
    ASSERT_TRUE(GetAlbumPicturePath(result.artist, result.album, expectedCover));
    EXPECT_EQ(cover, expectedCover);
}

// With the extension added, ".." and "." become "...image" and "..image". Stripping the leading
// dots would turn both into "image", one file shared by two artists and lacking an extension.
TEST_F(LyricDownloads, AnArtistNamedWithDotsGetsAPictureNameOfItsOwn) {
    std::u16string names[2];
    int n = 0;
    for (const char16_t* artist : {u"..", u"."}) {
        LyricResult result = Result("n=1");
        result.artist = artist;
        std::u16string picture, expected;
        ASSERT_TRUE(DownloadArtistPicture(result, picture));
        ASSERT_TRUE(GetArtistPicturePath(artist, expected));
        EXPECT_EQ(picture, expected);
        const std::string name = std::filesystem::path(WideToUtf8(picture)).filename().string();
        EXPECT_NE(name, "image");
        // A leading dot would make the file hidden on Unix systems.
        EXPECT_NE(name.front(), '.');
        EXPECT_TRUE(name.ends_with(".image")) << name;
        names[n++] = picture;
    }
    EXPECT_NE(names[0], names[1]);
}

// A result that does not say whose a file would be gets no such file, and nothing is fetched for
// it; an untagged track's lyric (a title, no artist) is "- TITLE.LRC".
TEST_F(LyricDownloads, NothingIsStoredUnderANameOfNobodys) {
    LyricResult result = Result("n=1");
    result.artist.clear();
    result.album.clear();
    // A title of one space counts as no title, so with the artist cleared nothing is left to name
    // the lyric by.
    result.title = u" ";
    std::u16string path;
    EXPECT_FALSE(DownloadLyricFile(result, path));
    EXPECT_FALSE(DownloadAlbumPicture(result, path));
    EXPECT_FALSE(DownloadArtistPicture(result, path));
    // Must come before the successful download below, which does send a request.
    EXPECT_TRUE(Requests().empty());
    result.title = u"22 三声道";
    ASSERT_TRUE(DownloadLyricFile(result, path));
    EXPECT_EQ(WideToUtf8(path), LyricFolder() + "- 22 三声道.LRC");
}

TEST_F(LyricDownloads, NothingWithoutAnAddressOrAFolder) {
    LyricResult result = Result("n=1");
    result.lyricUrl.clear();
    std::u16string path;
    EXPECT_FALSE(DownloadLyricFile(result, path));
    // The artist URL is still set here, so the refusal comes from the absent folder, and it comes
    // before the server is asked.
    std::filesystem::remove_all(ArtistFolder());
    EXPECT_FALSE(DownloadArtistPicture(result, path));
    EXPECT_TRUE(path.empty());
    EXPECT_TRUE(Requests().empty());
}

TEST_F(LyricDownloads, ARefusedDownloadNeverTouchesAFileAlreadyThereAndThePreviewKeepsItWhole) {
    const std::string mine = LyricFolder() + "歌手 - 歌名.LRC";
    std::ofstream(mine) << "[00:00.00]my own lyric";
    std::u16string path;
    // Replace: a refused download leaves the file as it was.
    EXPECT_FALSE(DownloadLyricFile(Result("length=zero"), path));
    EXPECT_EQ(ReadWholeFile(mine), "[00:00.00]my own lyric");
    // KeepExisting: a kept download takes the next free name.
    ASSERT_TRUE(DownloadLyricFile(Result("n=1"), path, DownloadPlacement::KeepExisting));
    EXPECT_EQ(WideToUtf8(path), LyricFolder() + "歌手 - 歌名 (2).LRC");
    EXPECT_EQ(ReadWholeFile(mine), "[00:00.00]my own lyric");
    // The same bytes once more: the file already there is taken, no third copy.
    std::u16string again;
    ASSERT_TRUE(DownloadLyricFile(Result("n=1"), again, DownloadPlacement::KeepExisting));
    // The comparison has to reach the numbered copy too, because the file under the plain name
    // holds different bytes.
    EXPECT_EQ(again, path);
    EXPECT_EQ(FilesIn(LyricFolder()).size(), 2u);
    // Replace (the automatic download) puts the new file in place.
    ASSERT_TRUE(DownloadLyricFile(Result("n=1"), path));
    EXPECT_EQ(WideToUtf8(path), mine);
    // This text comes from the server and is not in the user's own lyric, so finding it proves the
    // overwrite.
    EXPECT_NE(ReadWholeFile(mine).find("第一行"), std::string::npos);
}

}  // namespace
