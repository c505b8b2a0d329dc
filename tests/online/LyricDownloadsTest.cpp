#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/text/TextConvert.h"
#include "online/lyrics/LyricDownloads.h"
#include "tests/online/LyricServerFixture.h"
#include "tests/support/TempDir.h"

namespace {

class LyricDownloads : public LyricServerTest {
protected:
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
    EXPECT_NE(ReadWholeFile(WideToUtf8(lyric)).find("[00:01.00]第一行 歌名"), std::string::npos);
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
        std::u16string path = u"stale";
        EXPECT_EQ(DownloadLyricFile(Result(c.query), path), c.kept) << c.query;
        EXPECT_EQ(path.empty(), !c.kept) << c.query;
        EXPECT_EQ(FilesIn(LyricFolder()).size(), c.kept ? 1u : 0u) << c.query;
        std::filesystem::remove_all(LyricFolder());
        std::filesystem::create_directories(LyricFolder());
    }
}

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

TEST_F(LyricDownloads, NothingWithoutAnAddressOrAFolder) {
    LyricResult result = Result("n=1");
    result.lyricUrl.clear();
    std::u16string path;
    EXPECT_FALSE(DownloadLyricFile(result, path));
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
    EXPECT_EQ(again, path);
    EXPECT_EQ(FilesIn(LyricFolder()).size(), 2u);
    // Replace (the automatic download) puts the new file in place.
    ASSERT_TRUE(DownloadLyricFile(Result("n=1"), path));
    EXPECT_EQ(WideToUtf8(path), mine);
    EXPECT_NE(ReadWholeFile(mine).find("第一行"), std::string::npos);
}

}  // namespace
