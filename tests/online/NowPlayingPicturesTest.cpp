/*
 * Checks which pictures NowPlayingPictures holds for a track, and in what order, by giving each
 * possible source a solid colour of its own and reading the colours back. The local tests lay out
 * entry pictures, picture folders, a cover beside the track and an embedded tag picture in a
 * temporary directory, then load a track under different settings. The slideshow test adds files
 * directly and steps through them. The online test serves pictures from a test service and has to
 * wait for background work before it compares anything. Reads of the list are made while its lock
 * is held.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/settings/Settings.h"
#include "core/text/TextConvert.h"
#include "library/tracks/LocalTrack.h"
#include "library/tracks/OnlineTrack.h"
#include "online/images/NowPlayingPictures.h"
#include "tests/online/PictureFixture.h"

namespace {

namespace fs = std::filesystem;

// Splits the low 28 bits into four groups of seven, highest first, leaving the top bit of each
// byte clear. For example 200 becomes 0, 0, 1, 72, since 1 * 128 + 72 = 200. Bits above the 28th
// are dropped.
std::string Syncsafe(std::uint32_t n) {
    return {static_cast<char>((n >> 21) & 0x7F), static_cast<char>((n >> 14) & 0x7F),
            static_cast<char>((n >> 7) & 0x7F), static_cast<char>(n & 0x7F)};
}

// An MPEG file whose ID3v2.3 tag holds one APIC frame with the picture.
std::string Mp3WithPicture(const std::string& picture) {
    // The explicit length 13 is needed because the literal contains zero bytes: one for the text
    // encoding, nine for the MIME type, its terminator, picture type 3 (front cover) and an empty
    // description.
    const std::string data = std::string("\x00image/png\x00\x03\x00", 13) + picture;
    const std::uint32_t n = static_cast<std::uint32_t>(data.size());
    // In ID3v2.3 a frame's size is a plain big-endian number that leaves out the ten-byte frame
    // header, so it is not passed through Syncsafe. Two zero flag bytes follow it.
    const std::string frame = std::string("APIC") +
                              std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16),
                                          static_cast<char>(n >> 8), static_cast<char>(n)} +
                              std::string(2, '\0') + data;
    // The tag header's size is syncsafe, unlike the frame's, and counts the whole frame including
    // its header but not these ten bytes. The zeros at the end therefore lie outside the tag.
    return std::string("ID3\x03\x00\x00", 6) + Syncsafe(static_cast<std::uint32_t>(frame.size())) + frame +
           std::string(2048, '\0');
}

// The colour at the middle of a picture, as 0xRRGGBB, each channel to the nearest 16 (the
// scaling may round a step or two away).
std::uint32_t Middle(const Surface* picture) {
    // A missing picture gives a value no real one can: the result below has only multiples of 16
    // in its channels, and 0xAD is not one.
    if (!picture) return 0xDEADu;
    const std::uint32_t c = picture->GetPixel(picture->Width() / 2, picture->Height() / 2);
    std::uint32_t out = 0;
    // Adding 8 before masking rounds to the nearest step: 0xBD becomes 0xC5 and then 0xC0, so it
    // still equals an expected 0xC0. The pixel's top byte is ignored.
    for (int shift = 0; shift < 24; shift += 8)
        out |= std::min(0xF0u, (((c >> shift) & 0xFF) + 8) & 0xF0) << shift;
    return out;
}

// One guard spans the count and every read, so the picture pointers are used only while the lock
// is held. The order is that of the list, which lets callers check precedence too.
std::vector<std::uint32_t> Colours(NowPlayingPictures& pictures) {
    ByteLockGuard guard(pictures.Lock());
    std::vector<std::uint32_t> colours;
    for (int i = 0; i < pictures.Count(); ++i) colours.push_back(Middle(pictures.Picture(i)));
    return colours;
}

// Every channel is a multiple of 16, so Middle returns these values unchanged, and each colour
// identifies one source.
constexpr std::uint32_t kAlbum = 0xC00000, kArtist = 0x00C000, kCover = 0x0000C0, kTag = 0xC0C000,
                        kAlbumFolder = 0x00C0C0, kArtistFolder = 0xC000C0;

// A local track in a folder of its own, with a data folder; no service.
class LocalPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataFolderPlaces places;
        places.appDataFolder = Utf8ToWide(dir_.path() + "data/");
        fs::create_directories(dir_.path() + "data");
        fs::create_directories(dir_.path() + "tmp");
        fs::create_directories(dir_.path() + "music");
        ASSERT_TRUE(SetupDataFolders(places));
        saved_ = gSettings;
    }
    void TearDown() override {
        gSettings = saved_;
        ClearDataFolders();
    }
    std::string Png(std::uint32_t rgb) const { return SolidPng(dir_.path() + "tmp/", rgb); }

    TempDir dir_;
    // Declared after dir_ because its initializer reads dir_'s path. With TMPDIR pointing here, a
    // temporary file made during loading would show up in the folder that the first test inspects.
    ScopedEnvVar tmp_{"TMPDIR", dir_.path() + "tmp"};
    Settings saved_;
};

TEST_F(LocalPicturesTest, TheEntryFolderBesideAndTagPicturesArePickedAsTheSettingsSay) {
    dir_.Write("pics/album.png", Png(kAlbum));
    dir_.Write("pics/artist.png", Png(kArtist));
    dir_.Write("data/KELVARO/IMAGE/ALBUM/Singer - Record.image", Png(kAlbumFolder));
    dir_.Write("data/KELVARO/IMAGE/ARTIST/Singer.image", Png(kArtistFolder));
    dir_.Write("music/cover.jpg", Png(kCover));
    dir_.Write("bare/Cover.JPG", Png(kCover));
    dir_.Write("music/song.mp3", Mp3WithPicture(Png(kTag)));
    dir_.Write("bare/song.mp3", Mp3WithPicture(Png(kTag)));
    dir_.Write("none/song.mp3", "");

    // "Singer" with the album "Record" matches both files in the picture folders, while "Nobody"
    // matches none, so those cases move on to the cover beside the track. With localPic off the
    // entry's own paths still load, but folders and cover are skipped. The tag's picture needs
    // both embedPic and tagFlag.
    struct Case {
        const char* name;
        bool entryPaths;
        const char* folder;  // of the track
        // Empty when the track is not inside an archive.
        const char* package;
        const char* tagArtist;
        bool localPic, embedPic, tagFlag;
        std::vector<std::uint32_t> colours;
    } cases[] = {
        // The folder pictures are tried only while none is loaded.
        {"entry, cover and tag", true, "music/", "", "Nobody", true, true, true, {kAlbum, kArtist, kTag}},
        {"picture folders first",
         false,
         "music/",
         "",
         "Singer",
         true,
         false,
         false,
         {kAlbumFolder, kArtistFolder}},
        {"cover in any case", false, "bare/", "", "Nobody", true, false, false, {kCover}},
        {"no local pictures", false, "music/", "", "Singer", false, true, true, {kTag}},
        {"tag not flagged", true, "music/", "", "Nobody", false, true, false, {kAlbum, kArtist}},
        {"inside an archive", false, "music/", "music.zip", "Nobody", true, false, false, {}},
        {"nothing found", false, "none/", "", "Nobody", true, true, false, {}},
    };
    // Shared by all cases, so each load must also drop what the previous one left: the archive
    // case expects an empty list right after a case that loaded two pictures.
    NowPlayingPictures pictures;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalTrack track;
        track.fileName = Utf8ToWide(dir_.path() + c.folder + "song.mp3");
        if (*c.package) track.package = Utf8ToWide(dir_.path() + c.folder + c.package);
        if (c.entryPaths) {
            track.albumPicture = Utf8ToWide(dir_.path() + "pics/album.png");
            track.artistPicture = Utf8ToWide(dir_.path() + "pics/artist.png");
        }
        track.tags.artist = Utf8ToWide(c.tagArtist);
        track.tags.album = u"Record";
        if (c.tagFlag) track.tags.SetFlag(TRACK_INFO_HAS_PICTURE);
        gSettings.displayLocalPic = c.localPic;
        gSettings.displayEmbedPic = c.embedPic;
        pictures.LoadForLocalTrack(track);
        EXPECT_EQ(Colours(pictures), c.colours);
    }
    // The tag's picture was decoded from memory: nothing was written for it.
    for (const auto& entry : fs::directory_iterator(dir_.path() + "tmp"))
        EXPECT_EQ(entry.path().filename().string().rfind("solid-", 0), 0u) << entry.path();
}

// The picture folders are looked in only by names that say whose picture it is: a cover kept
// under a name of nobody's ("- .image", as an older build stored one downloaded for an untagged
// track) is shown for no track, and an artist without an album is not given "ARTIST - .image".
// An album alone names its cover.
TEST_F(LocalPicturesTest, PicturesAreLookedUpOnlyByANameThatSaysWhoseTheyAre) {
    // No case below lists kNobody, so a lookup under any of the half-empty names would fail the
    // comparison.
    constexpr std::uint32_t kNobody = 0x808080, kAlbumAlone = 0x404080;
    for (const char* name : {"- .image", " - .image", "Singer - .image"})
        dir_.Write(std::string("data/KELVARO/IMAGE/ALBUM/") + name, Png(kNobody));
    dir_.Write("data/KELVARO/IMAGE/ALBUM/- Record.image", Png(kAlbumAlone));
    dir_.Write("data/KELVARO/IMAGE/ARTIST/Singer.image", Png(kArtistFolder));
    dir_.Write("none/song.mp3", "");
    gSettings.displayLocalPic = true;
    gSettings.displayEmbedPic = false;
    // Blank text counts as no name, as the space and tab case shows. An artist alone still gets
    // the artist picture, but not the album file "Singer - .image".
    struct Case {
        const char16_t* artist;
        const char16_t* album;
        std::vector<std::uint32_t> colours;
    } const cases[] = {
        {u"", u"", {}},
        {u" ", u"\t", {}},
        {u"", u"Record", {kAlbumAlone}},
        {u"Singer", u"", {kArtistFolder}},
    };
    NowPlayingPictures pictures;
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(std::u16string(c.artist) + u"|" + c.album));
        LocalTrack track;
        track.fileName = Utf8ToWide(dir_.path() + "none/song.mp3");
        track.tags.artist = c.artist;
        track.tags.album = c.album;
        pictures.LoadForLocalTrack(track);
        EXPECT_EQ(Colours(pictures), c.colours);
    }
}

TEST_F(LocalPicturesTest, AtMostFourPicturesAreHeldAndTheSlideshowWraps) {
    NowPlayingPictures pictures;
    const std::uint32_t colours[] = {0x101010, 0x202020, 0x303030, 0x404040, 0x505050};
    std::vector<bool> added;
    for (std::uint32_t rgb : colours) {
        // The file name carries the colour in decimal: 0x101010 gives p1052688.png and 0x202020
        // gives p2105376.png, the two names reused below.
        const std::string path = dir_.Write("p" + std::to_string(rgb) + ".png", Png(rgb));
        added.push_back(pictures.AddPictureFile(Utf8ToWide(path)));
    }
    EXPECT_EQ(added, (std::vector<bool>{true, true, true, true, false}));
    EXPECT_FALSE(pictures.AddPictureFile(u""));

    // Empties the full list, so that there is room for the two pictures of the slideshow.
    pictures.Clear();
    ASSERT_TRUE(pictures.AddPictureFile(Utf8ToWide(dir_.path() + "p1052688.png")));
    ASSERT_TRUE(pictures.AddPictureFile(Utf8ToWide(dir_.path() + "p2105376.png")));
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        // Advance is handed the guard, so the lock is already held when the index moves. With two
        // pictures, four steps visit 0, 1, 0, 1.
        ByteLockGuard guard(pictures.Lock());
        seen.push_back(pictures.Index());
        EXPECT_EQ(pictures.Current(), pictures.Picture(pictures.Index()));
        pictures.Advance(guard);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 0, 1}));
    {
        // The inner scope releases the lock before Clear, which is called without a guard. With
        // two pictures held, index 2 is the first one out of range and yields null, as a negative
        // index does.
        ByteLockGuard guard(pictures.Lock());
        EXPECT_EQ(pictures.Picture(2), nullptr);
        EXPECT_EQ(pictures.Picture(-1), nullptr);
        // A damaged tag picture is skipped.
        EXPECT_FALSE(pictures.AddFromTagBytes(guard, "\x89PNG broken", 11));
        EXPECT_EQ(pictures.Count(), 2);
    }
    pictures.Clear();
    ByteLockGuard guard(pictures.Lock());
    EXPECT_EQ(pictures.Count(), 0);
    EXPECT_EQ(pictures.Current(), nullptr);
}

// A service track's pictures come through the picture cache.
class OnlinePicturesTest : public PictureServiceTest {
protected:
    // The worker and the image fetches must go idle while the service is still up, hence the wait
    // before the base teardown. It is an EXPECT, so a timeout still lets the teardown and the join
    // run before pictures_ is destroyed.
    void TearDown() override {
        EXPECT_TRUE(WaitUntil([this] { return !pictures_.IsWorkerRunning() && !IsImageFetchRunning(); }));
        PictureServiceTest::TearDown();
        pictures_.JoinWorker();
    }
    NowPlayingPictures pictures_;
};

TEST_F(OnlinePicturesTest, AServiceTrackShowsItsAlbumAndItsFirstThreeArtists) {
    const std::uint32_t colours[] = {0x800000, 0x008000, 0x000080, 0x808000, 0x008080, 0x800080};
    const char* ids[] = {"al1", "ar1", "ar2", "ar3", "ar4", "ar5"};
    // ar4 and ar5 are served as well, so their absence later shows that they were not asked for,
    // not that a download failed.
    for (int i = 0; i < 6; ++i) Serve(std::string(ids[i]) + ".image", SolidPng(dir_.path(), colours[i]));
    // The album is in the cache already; the artists are fetched.
    fs::copy_file(service_.filesFolder() + "al1.image", CachedImage("al1"));
    OnlineTrack track;
    track.track.id = u"tr9";
    track.album.id = u"al1";
    for (const char* id : {"ar1", "ar2", "ar3", "ar4", "ar5"}) {
        IdName artist;
        artist.id = Utf8ToWide(id);
        track.artists.push_back(artist);
    }
    pictures_.FetchForOnlineTrack(track);
    EXPECT_EQ(pictures_.TrackIdForTesting(), u"tr9");
    // Loading goes on in the background. Four is the album plus three artists.
    ASSERT_TRUE(WaitUntil([this] {
        ByteLockGuard guard(pictures_.Lock());
        return pictures_.Count() == 4;
    }));
    const std::vector<std::uint32_t> got = Colours(pictures_);
    // The album first; the artists in the order their downloads ended.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], colours[0]);
    // Compared as a set because the artists' order depends on which download ends first.
    EXPECT_EQ(std::set<std::uint32_t>(got.begin() + 1, got.end()),
              (std::set<std::uint32_t>{colours[1], colours[2], colours[3]}));
    // The fourth picture can appear before the worker has finished, so the requests are read only
    // once everything is idle. Otherwise a late, unwanted one could be missed.
    ASSERT_TRUE(WaitUntil([this] { return !pictures_.IsWorkerRunning() && !IsImageFetchRunning(); }));
    const std::vector<std::string> asked = AskedIds();
    // al1 is absent because its file was already in the cache.
    EXPECT_EQ(std::set<std::string>(asked.begin(), asked.end()),
              (std::set<std::string>{"ar1", "ar2", "ar3"}));
    // No identifier may stay marked as wanted once its picture has arrived.
    for (const std::u16string& wanted : pictures_.WantedIdsForTesting()) EXPECT_TRUE(wanted.empty());

    // A track without identifier changes nothing.
    pictures_.FetchForOnlineTrack(OnlineTrack());
    EXPECT_EQ(pictures_.TrackIdForTesting(), u"tr9");
}

}  // namespace
