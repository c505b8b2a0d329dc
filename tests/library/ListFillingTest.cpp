#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/io/FileSource.h"
#include "core/io/NativePath.h"
#include "core/services/ServiceState.h"
#include "core/settings/Settings.h"
#include "core/text/TextConvert.h"
#include "library/filling/FillingLink.h"
#include "library/filling/FolderScanCounters.h"
#include "library/filling/ListFilling.h"
#include "library/playlists/LocalListFile.h"
#include "tests/library/FillingFixture.h"
#include "tests/support/RarWriter.h"
#include "tests/support/WavWriter.h"
#include "tests/support/ZipWriter.h"

namespace {

namespace fs = std::filesystem;

std::string SmallWav(int ms) {
    return MakeWavWithFrames(WavOptions{}, static_cast<std::uint32_t>(44100LL * ms / 1000));
}

// A tree with everything a folder scan must pass over: nested folders, archives, a playlist,
// link loops, a dangling link, a FIFO, a file nobody may read, and a file of no audio type.
class FolderTreeTest : public FillingTest {
protected:
    void SetUp() override {
        FillingTest::SetUp();
        WriteWav("a.wav", 200);
        ASSERT_FALSE(WriteFlac("B.flac", 200).empty());
        fs::remove(Path("B.flac.wav"));
        WriteWav("c/d.wav", 200);
        WriteWav("c/e/f.wav", 200);
        fs::create_directory_symlink("..", Path("c/up"));
        fs::create_directory_symlink(".", Path("c/e/self"));
        fs::create_symlink(Path("nowhere.mp3"), Path("dangling.mp3"));
        ASSERT_EQ(mkfifo(Path("fifo.wav").c_str(), 0600), 0);
        Write("list.m3u", "#EXTM3U\n#EXTINF:1,x\n" + WriteWav("../outside.wav", 100) + "\n");
        Write("notes.txt", "not audio");
        Write("music.zip", MakeZip({{"z.wav", SmallWav(100)}, {"readme.txt", "x"}}));
        Write("music.rar", MakeRar4({{"sub\\r.wav", SmallWav(100)}}));
        WriteWav("locked.wav", 100);
        fs::permissions(Path("locked.wav"), fs::perms::none);
    }
    void TearDown() override {
        std::error_code error;
        fs::permissions(Path("locked.wav"), fs::perms::owner_all, error);
        FillingTest::TearDown();
    }
};

TEST_F(FolderTreeTest, AddsExactlyTheAudioFilesInSortedOrderWithoutArchives) {
    EXPECT_EQ(AddFolder(*list_, Utf8ToWide(tree_), false), 0);
    // A file nobody may read is listed as a damaged one is, to be refused when it is played.
    EXPECT_EQ(Entries(*list_),
              (std::vector<std::string>{"|a.wav", "|B.flac", "|c/d.wav", "|c/e/f.wav", "|locked.wav"}));
    // The titles and albums come from the names where the files carry no tags.
    const LocalTrack first = list_->GetAt(0);
    EXPECT_EQ(first.tags.title, u"a");
    EXPECT_EQ(first.tags.album, u"tree");
}

TEST_F(FolderTreeTest, AddsTheArchivesMembersWhenAskedTo) {
    EXPECT_EQ(AddFolder(*list_, Utf8ToWide(tree_), true), 0);
    // The RAR reader gives its "\" separators as "/".
    EXPECT_EQ(Entries(*list_),
              (std::vector<std::string>{"|a.wav", "|B.flac", "|c/d.wav", "|c/e/f.wav", "|locked.wav",
                                        "music.rar|sub/r.wav", "music.zip|z.wav"}));
}

TEST_F(FolderTreeTest, CountsEveryFileOnceAndStopsWithTheServices) {
    ResetFolderScanCounters();
    CountFolderTree(Utf8ToWide(tree_));
    EXPECT_FALSE(IsFolderScanCounting());
    // a, B, d, f, dangling link (not a regular file), fifo (not regular), list, notes, two archives,
    // locked: the regular files.
    EXPECT_EQ(GetFolderScanFound(), 9);
    AddFolder(*list_, Utf8ToWide(tree_), false);
    EXPECT_EQ(GetFolderScanHandled(), 9);

    SetServicesRunning(false);
    auto other = std::make_shared<LocalList>();
    EXPECT_EQ(AddFolder(*other, Utf8ToWide(tree_), true), -1);
    EXPECT_EQ(other->Size(), 0);
}

TEST_F(FolderTreeTest, APlaylistGivenItselfIsImportedAndAFileTwiceIsFound) {
    EXPECT_EQ(AddPathToList(*list_, PathW("list.m3u"), false), -1);
    EXPECT_EQ(AddPathToList(*list_, PathW("list.m3u"), true), 0);
    EXPECT_EQ(list_->GetAt(0).fileName, Utf8ToWide(temp_.File("outside.wav")));
    EXPECT_EQ(AddPathToList(*list_, PathW("c/d.wav"), true), 1);
    EXPECT_EQ(AddPathToList(*list_, PathW("c/d.wav"), true), 1);
    EXPECT_EQ(AddPathToList(*list_, PathW("c/../c/d.wav"), true), 1);
    EXPECT_EQ(list_->Size(), 2);
    // Nothing for what is no audio; a named file that cannot be read is added, to fail when played.
    EXPECT_EQ(AddPathToList(*list_, PathW("notes.txt"), true), -1);
    EXPECT_EQ(AddPathToList(*list_, u"", true), -1);
    EXPECT_EQ(list_->Size(), 2);
    EXPECT_EQ(AddPathToList(*list_, PathW("missing.wav"), true), 2);
}

// A Windows archive extracted in the C locale leaves GBK bytes as names, and old disks hold such
// names: a folder add lists every file, shown in GBK where its bytes are GBK and opened by the
// very bytes it was listed with, also once the list is saved and read back; a playlist written in
// GBK and a file URI name them too.
TEST_F(FillingTest, NamesOnDiskThatAreNoUtf8AreListedShownAndOpenedByTheirBytes) {
    ASSERT_TRUE(WriteEncoded(Path("names.gbk"), "01 莫文蔚\n陈奕迅\n莫\n周杰伦\n晴天", "GBK"));
    std::vector<std::string> gbk;
    const std::string names = ReadWholeFile(Path("names.gbk"));
    for (std::size_t at = 0; at <= names.size();) {
        const std::size_t end = std::min(names.find('\n', at), names.size());
        gbk.push_back(names.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(gbk.size(), 5u);
    const struct {
        std::string name;  // the bytes under disc/
        std::u16string title, album;
    } files[] = {
        // In the walk's order: bytes, ASCII letters without case.
        {gbk[0] + ".wav", u"01 莫文蔚", u"disc"},
        {"caf\xe9.wav", u"caf\ufffd", u"disc"},  // Latin-1: no GBK either
        {"plain.wav", u"plain", u"disc"},
        {gbk[1] + ".wav", u"陈奕迅", u"disc"},
        {gbk[2] + ".wav", u"Ī", u"disc"},  // valid UTF-8 by chance: a name that is UTF-8 is UTF-8
        {gbk[3] + "/" + gbk[4] + ".wav", u"晴天", u"周杰伦"},
    };
    for (const auto& f : files) Write("disc/" + f.name, SmallWav(100));
    EXPECT_EQ(AddFolder(*list_, PathW("disc"), false), 0);
    std::vector<LocalTrack> entries = list_->Snapshot();
    ASSERT_EQ(entries.size(), std::size(files));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(files[i].name);
        std::string native;
        ASSERT_TRUE(ToNativePath(entries[i].fileName, native));
        EXPECT_EQ(native, Path("disc/" + files[i].name));
        EXPECT_EQ(entries[i].tags.title, files[i].title);
        EXPECT_EQ(entries[i].tags.album, files[i].album);
        EXPECT_TRUE(FileSource().Open(entries[i].fileName));
    }

    list_->SetPath(PathW("saved.locallist"));
    ASSERT_TRUE(list_->SaveIfModified());
    LocalList back;
    ReadLocalListFile(back, PathW("saved.locallist"));
    ASSERT_EQ(back.Size(), list_->Size());
    for (int i = 0; i < back.Size(); ++i)
        EXPECT_EQ(back.GetAt(i).fileName, entries[static_cast<std::size_t>(i)].fileName);

    // A Windows player's list in GBK names the files by their characters; a Linux one by a URI of
    // their bytes.
    ASSERT_TRUE(WriteEncoded(Path("disc/windows.m3u"),
                             "#EXTM3U\n#EXTINF:1,a\n01 莫文蔚.wav\n#EXTINF:1,b\n周杰伦\\晴天.wav\n", "GBK"));
    std::string uri = "file://" + Path("disc/");
    for (unsigned char c : gbk[1]) {
        const char hex[] = "0123456789ABCDEF";
        uri += {'%', hex[c >> 4], hex[c & 15]};
    }
    Write("disc/linux.m3u8", "#EXTM3U\n#EXTINF:1,c\n" + uri + ".wav\n");
    auto imported = std::make_shared<LocalList>();
    EXPECT_EQ(AddPathToList(*imported, PathW("disc/windows.m3u"), true), 0);
    EXPECT_EQ(AddPathToList(*imported, PathW("disc/linux.m3u8"), true), 2);
    std::vector<std::string> named;
    for (const LocalTrack& entry : imported->Snapshot()) {
        std::string native;
        EXPECT_TRUE(ToNativePath(entry.fileName, native));
        named.push_back(native);
    }
    EXPECT_EQ(named, (std::vector<std::string>{Path("disc/" + files[0].name), Path("disc/" + files[5].name),
                                               Path("disc/" + files[3].name)}));
}

// A request lists each folder once to find the companion sheets, however many of its files come
// and in whatever order; a sheet is still found for the files that have one (in any case).
TEST_F(FillingTest, ARequestListsEachFolderOnceForItsSheets) {
    std::string m3u = "#EXTM3U\n";
    for (int i = 0; i < 6; ++i) {
        for (const char* folder : {"a/", "b/"}) {
            const std::string file = WriteWav(folder + std::to_string(i) + ".wav", 100);
            m3u += "#EXTINF:1,x\n" + file + "\n";
        }
    }
    Write("b/3.CUE", "TITLE \"Sheet\"\nFILE \"3.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"One\"\nINDEX 01 00:00:00\n"
                     "TRACK 02 AUDIO\nTITLE \"Two\"\nINDEX 01 00:00:05\n");
    Write("list.m3u", m3u);
    SheetFolderMemo folders;
    EXPECT_EQ(AddPathToList(*list_, PathW("list.m3u"), true, folders), 0);
    EXPECT_EQ(folders.ListingCount(), 2);
    EXPECT_EQ(list_->Size(), 13) << "twelve files, one of them cut in two by its sheet";
    EXPECT_EQ(list_->GetAt(7).tags.title, u"One");
    EXPECT_EQ(list_->GetAt(8).tags.title, u"Two");

    // The same files named one by one, as the add-files dialog and a drop hand them over.
    list_->Clear();
    SheetFolderMemo one;
    for (int i = 5; i >= 0; --i) AddPathToList(*list_, PathW("b/" + std::to_string(i) + ".wav"), true, one);
    EXPECT_EQ(one.ListingCount(), 1);
    EXPECT_EQ(list_->Size(), 7);
}

// The services stop while a scan is under way (here: while an archive is listed): the scan ends
// there and adds nothing after it.
bool ListThenStop(std::u16string_view, std::vector<std::u16string>& names) {
    SetServicesRunning(false);
    names = {u"x.wav"};
    return true;
}

TEST_F(FillingTest, AScanEndsWhenTheServicesStop) {
    WriteWav("1.wav", 100);
    Write("2.zip", MakeZip({{"x.wav", SmallWav(100)}}));
    WriteWav("3.wav", 100);
    WriteWav("4/5.wav", 100);
    FillingLink link = GetFillingLink();
    link.listArchiveMembers = &ListThenStop;
    SetFillingLink(link);
    ResetFolderScanCounters();
    EXPECT_EQ(AddFolder(*list_, Utf8ToWide(tree_), true), 0);
    EXPECT_EQ(Entries(*list_), (std::vector<std::string>{"|1.wav"}));
    EXPECT_EQ(GetFolderScanHandled(), 2);
}

// Damaged archives add nothing and end; members of a listed archive are added once.
TEST_F(FillingTest, DamagedArchivesAddNothing) {
    std::string zip = MakeZip({{"a.wav", SmallWav(100)}});
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"empty.zip", ""},
        {"cut.zip", zip.substr(0, zip.size() / 2)},
        {"noise.rar", std::string(5000, '\x5a')},
        {"cut.rar", MakeRar4({{"a.wav", SmallWav(100)}}).substr(0, 30)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        Write(name, bytes);
        EXPECT_EQ(AddPathToList(*list_, PathW(name), true), -1);
    }
    EXPECT_EQ(list_->Size(), 0);
    Write("good.zip", zip);
    EXPECT_EQ(AddArchive(*list_, PathW("good.zip")), 0);
    EXPECT_EQ(AddArchive(*list_, PathW("good.zip")), 0);
    EXPECT_EQ(list_->Size(), 1);
}

}  // namespace
