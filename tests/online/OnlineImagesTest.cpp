/*
 * Tests of the picture cache, run against the fixture's test service. GetImageFile answers false
 * and queues an identifier while its picture is not there; a background fetch empties the queue,
 * saves the pictures in CACHE/IMAGE and tells the callbacks. The tests that fetch register their
 * answers first, ask, wait until IsImageFetchRunning turns false, and then compare files, request
 * counts and callback counts. Holding the fetch freezes the queue so that it can be looked at. The
 * last two tests go round the queue: one saves straight from an address, the other purges files
 * with made-up ages.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "online/images/ImageCachePurge.h"
#include "tests/online/PictureFixture.h"

namespace {

namespace fs = std::filesystem;

// The directory iterator gives no fixed order, so callers compare the number of names or put them
// in a set. Subfolders are listed too, and a folder that does not exist throws.
std::vector<std::string> CacheFolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST_F(PictureServiceTest, TheNewestRequestIsFetchedFirstAndAFetchedPictureIsThereForTheNextAsker) {
    const std::string png = SolidPng(dir_.path(), 0x3366CC);
    for (const char* id : {"al1", "al2", "al3"}) Serve(std::string(id) + ".image", png);
    // The hold has to come before the first ask: otherwise al1 could be fetched before al3 is even
    // queued, and the order would hang on timing.
    HoldImageFetchForTesting(true);
    std::u16string path;
    for (const char16_t* id : {u"al1", u"al2", u"al3"}) EXPECT_FALSE(GetImageFile(id, nullptr, path));
    // The front of the queue is the next to be fetched, and a new ask goes to the front.
    EXPECT_EQ(QueuedImageIdsForTesting(), (std::vector<std::u16string>{u"al3", u"al2", u"al1"}));
    HoldImageFetchForTesting(false);
    ASSERT_TRUE(WaitUntil([] { return !IsImageFetchRunning(); }));

    EXPECT_EQ(AskedIds(), (std::vector<std::string>{"al3", "al2", "al1"}));
    // The same call that answered false before now gives true and the path, with no callback
    // needed.
    ASSERT_TRUE(GetImageFile(u"al2", nullptr, path));
    EXPECT_EQ(WideToUtf8(path), CachedImage("al2"));
    EXPECT_EQ(ReadWholeFile(CachedImage("al2")), png);
    // Only the pictures are left in the folder: no part file of a download.
    EXPECT_EQ(CacheFolderNames(Root() + "CACHE/IMAGE").size(), 3u);
}

TEST_F(PictureServiceTest, AnIdentifierIsQueuedOnceAndAfterAFailedFetchOnlyOnceItLeftTheNewestHundred) {
    // An answer with an error code holds no picture address, so this fetch fails before a picture
    // is asked for.
    ASSERT_TRUE(service_.SetAnswer(ImagesPath("arx"), R"({"json": {"err_code": -3}})"));
    std::u16string path;
    EXPECT_FALSE(GetImageFile(u"arx", nullptr, path));
    ASSERT_TRUE(WaitUntil([] { return !IsImageFetchRunning(); }));
    EXPECT_EQ(AskedIds(), std::vector<std::string>{"arx"});

    // Held again, so that the asks below pile up and can be counted.
    HoldImageFetchForTesting(true);
    EXPECT_FALSE(GetImageFile(u"arx", nullptr, path));
    // With arx these make exactly one hundred different identifiers, which keeps arx the oldest of
    // the newest hundred.
    for (int i = 1; i <= 99; ++i)
        EXPECT_FALSE(GetImageFile(u"ar" + Utf8ToWide(std::to_string(i)), nullptr, path));
    // Asked twice while queued: still one request.
    EXPECT_FALSE(GetImageFile(u"ar5", nullptr, path));
    // 99 and not 100: arx failed before and was not queued again, and the second ask for ar5 added
    // nothing.
    EXPECT_EQ(QueuedImageIdsForTesting().size(), 99u);
    // The failed one is among the newest hundred until one more was asked for.
    EXPECT_FALSE(GetImageFile(u"arx", nullptr, path));
    EXPECT_EQ(QueuedImageIdsForTesting().size(), 99u);
    // This is the 101st identifier and pushes arx out of the newest hundred. That one is enough
    // also shows that the refused asks for arx did not make it newer.
    EXPECT_FALSE(GetImageFile(u"ar100", nullptr, path));
    EXPECT_FALSE(GetImageFile(u"arx", nullptr, path));
    const std::vector<std::u16string> queued = QueuedImageIdsForTesting();
    // ar1 to ar99, ar100 and now arx again: 99 + 1 + 1 = 101, with arx in front as the latest ask.
    ASSERT_EQ(queued.size(), 101u);
    EXPECT_EQ(queued.front(), u"arx");
    // The hold is still on here with 101 identifiers waiting, and the test does not want them
    // fetched.
    ForgetImageRequestsForTesting();
}

TEST_F(PictureServiceTest, BadIdentifiersAreNeitherAskedNorNamedAsFiles) {
    std::u16string path;
    // Good identifiers in these tests are two known letters and a number. These break that by
    // being empty, having no number, holding a path step, an extension or a query mark, or
    // starting with letters not used elsewhere here.
    for (const char16_t* id : {u"", u"al", u"al/../x", u"al1.png", u"xx12", u"al1?x"}) {
        EXPECT_FALSE(GetImageFile(id, nullptr, path)) << WideToUtf8(id);
        // One path serves all rounds, so a value left by an earlier identifier would show here as
        // well.
        EXPECT_TRUE(path.empty());
    }
    EXPECT_TRUE(QueuedImageIdsForTesting().empty());
    EXPECT_FALSE(IsImageFetchRunning());
}

TEST_F(PictureServiceTest, TheHighResolutionAddressWinsAndTheOtherServesWhenItIsEmpty) {
    // Different colours and sizes give different bytes, so comparing the files tells which address
    // was used.
    const std::string high = SolidPng(dir_.path(), 0xFF0000),
                      medium = SolidPng(dir_.path(), 0x00FF00, 20, 20);
    Serve("al10.m.image", medium);  // "h" empty, "m" set
    Serve("al11.image", high);      // both set
    Serve("al11.m.image", medium);
    std::u16string path;
    EXPECT_FALSE(GetImageFile(u"al10", nullptr, path));
    EXPECT_FALSE(GetImageFile(u"al11", nullptr, path));
    ASSERT_TRUE(WaitUntil([] { return !IsImageFetchRunning(); }));
    EXPECT_EQ(ReadWholeFile(CachedImage("al10")), medium);
    EXPECT_EQ(ReadWholeFile(CachedImage("al11")), high);
    // The file alone would look right even if both pictures had been fetched; the count shows that
    // the second address was left alone.
    EXPECT_EQ(CountRequests("/files/al11.m.image"), 0);
}

TEST_F(PictureServiceTest, WhatIsNoPictureIsDeletedAndNobodyIsTold) {
    // The default address names a file the service does not have: its 404 page comes as HTML.
    // Another answers with a text file, one with a truncated body, one with no address at all,
    // one with a picture as the body of an error answer.
    Serve("notes.txt", "<html><body>not a picture</body></html>");
    // A real picture, sent below as the body of a 404: its content would pass, so the status has
    // to be what refuses it.
    Serve("missing.png", SolidPng(dir_.path(), 0x808080));
    ASSERT_TRUE(service_.SetAnswer("/files/al24.image", R"({"status": 404, "file": "missing.png"})"));
    ASSERT_TRUE(service_.SetAnswer(ImagesPath("al21"), R"({"json": {"err_code": 0, "h": ")" +
                                                           Url("/files/notes.txt") + R"(", "m": ""}})"));
    ASSERT_TRUE(service_.SetAnswer("/files/al22.image", R"({"body": "\u0089PNG and more", "cut": 4})"));
    ASSERT_TRUE(service_.SetAnswer(ImagesPath("al23"), R"({"json": {"err_code": 0, "h": "", "m": ""}})"));
    // It lives on this stack frame while the fetch holds its address, so the wait below has to end
    // before the test does.
    CountingCallback callback;
    std::u16string path;
    for (const char16_t* id : {u"al20", u"al21", u"al22", u"al23", u"al24"})
        EXPECT_FALSE(GetImageFile(id, &callback, path));
    ASSERT_TRUE(WaitUntil([] { return !IsImageFetchRunning(); }));
    // Without these counts an empty folder could also mean that nothing was tried. al23 has no
    // count because its answer names no address.
    EXPECT_EQ(CountRequests("/files/al20.image"), 1);
    EXPECT_EQ(CountRequests("/files/al24.image"), 1);
    EXPECT_EQ(CountRequests("/files/notes.txt"), 1);
    EXPECT_EQ(CountRequests("/files/al22.image"), 1);
    EXPECT_TRUE(CacheFolderNames(Root() + "CACHE/IMAGE").empty());
    EXPECT_EQ(callback.done.load(), 0);
}

TEST_F(PictureServiceTest, EveryAskerOfAPictureHearsOfItOnce) {
    Serve("ar7.image", SolidPng(dir_.path(), 0x102030));
    CountingCallback first, second;
    // Held so that the four asks meet the same waiting request; a fetch finished in between would
    // answer the later ones with true.
    HoldImageFetchForTesting(true);
    std::u16string path;
    EXPECT_FALSE(GetImageFile(u"ar7", &first, path));
    EXPECT_FALSE(GetImageFile(u"ar7", &second, path));
    // The same callback a second time: it is still told once, as the count of 1 below shows.
    EXPECT_FALSE(GetImageFile(u"ar7", &second, path));
    EXPECT_FALSE(GetImageFile(u"ar7", nullptr, path));
    HoldImageFetchForTesting(false);
    ASSERT_TRUE(WaitUntil([] { return !IsImageFetchRunning(); }));
    EXPECT_EQ(first.done.load(), 1);
    EXPECT_EQ(second.done.load(), 1);
    // Four asks, one request for the address.
    EXPECT_EQ(CountRequests(ImagesPath("ar7")), 1);
}

TEST_F(PictureServiceTest, SaveImageFromUrlKeepsAPictureAndLeavesTheOldOneForSomethingElse) {
    const std::string png = SolidPng(dir_.path(), 0x445566);
    Serve("good.png", png);
    Serve("page.html", "<html></html>");
    CountingCallback callback;
    // The call does the download itself and gives the result, so the callback count can be read
    // right after it without a wait.
    EXPECT_TRUE(SaveImageFromUrl(Url("/files/good.png"), u"pl4", &callback));
    EXPECT_EQ(callback.done.load(), 1);
    EXPECT_FALSE(SaveImageFromUrl(Url("/files/page.html"), u"pl4", &callback));
    EXPECT_FALSE(SaveImageFromUrl(Url("/files/missing.png"), u"pl4", &callback));
    // The address is good here and the identifier is not: a path step in it must not reach a file
    // name.
    EXPECT_FALSE(SaveImageFromUrl(Url("/files/good.png"), u"pl/../4", &callback));
    EXPECT_EQ(callback.done.load(), 1);
    // The two failed downloads went to the same identifier, and the first picture's bytes are
    // still there.
    EXPECT_EQ(ReadWholeFile(CachedImage("pl4")), png);
    EXPECT_EQ(CacheFolderNames(Root() + "CACHE/IMAGE").size(), 1u);
}

TEST_F(PictureServiceTest, ThePurgeKeepsADaysPicturesAndTheNewestFiveHundredAndTouchesNothingElse) {
    const std::string folder = Root() + "CACHE/IMAGE/";
    const auto now = fs::file_time_type::clock::now();
    const auto write = [&](const std::string& name, fs::file_time_type when) {
        // Write takes a path relative to the test's folder, hence the conversion. The time is set
        // after it, because writing the file sets it to the present.
        dir_.Write(fs::path(folder + name).lexically_relative(dir_.path()).string(), "x");
        fs::last_write_time(folder + name, when);
    };
    // The limit is a day to either side of now: 23 hours stays, 25 hours goes, and so does a time
    // 25 hours ahead.
    write("al1.image", now - std::chrono::hours(23));
    write("al2.image", now - std::chrono::hours(25));
    write("al3.image", now + std::chrono::hours(25));
    // Two days old, but the names do not end in .image, so the purge leaves them.
    write("notes.txt", now - std::chrono::hours(48));
    write("al4.image.txt", now - std::chrono::hours(48));
    // A folder whose name and age both fit: it stays because it is no file.
    fs::create_directories(folder + "old.image");
    fs::last_write_time(folder + "old.image", now - std::chrono::hours(48));
    PurgeImageCache();
    const std::vector<std::string> left = CacheFolderNames(folder);
    EXPECT_EQ(std::set<std::string>(left.begin(), left.end()),
              (std::set<std::string>{"al1.image", "notes.txt", "al4.image.txt", "old.image"}));

    // 600 fresh pictures, the n-th written n seconds ago: the 100 oldest go.
    fs::remove(folder + "al1.image");
    // The oldest is not ten minutes old, so the day's limit removes none and the number decides:
    // tr499 is the 500th newest and stays, tr500 goes.
    for (int i = 0; i < 600; ++i) write("tr" + std::to_string(i) + ".image", now - std::chrono::seconds(i));
    PurgeImageCache();
    for (int i = 0; i < 600; ++i)
        EXPECT_EQ(fs::exists(folder + "tr" + std::to_string(i) + ".image"), i < 500) << i;
    EXPECT_TRUE(fs::exists(folder + "notes.txt"));
    EXPECT_TRUE(fs::exists(folder + "old.image"));
}

}  // namespace
