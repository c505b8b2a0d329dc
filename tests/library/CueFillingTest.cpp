#include <json/json.h>

#include <cstring>
#include <filesystem>

#include "core/io/NativePath.h"
#include "core/json/JsonDocument.h"
#include "core/text/TextConvert.h"
#include "library/filling/ListFilling.h"
#include "library/playlists/LocalListFile.h"
#include "tests/library/FillingFixture.h"
#include "tests/library/TagBytes.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Fixtures.h"
#include "tests/support/RarWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipWriter.h"

namespace {

namespace fs = std::filesystem;

// The sheet for an image of three tracks (1.0 s, 1.4 s and the rest), Chinese titles, one track
// with a performer of its own. It names a WAV that is not there, as rips often do.
std::string Sheet(const std::string& file) {
    return "PERFORMER \"歌手\"\r\n"
           "TITLE \"专辑名 第一辑\"\r\n"
           "FILE \"" + file + "\" WAVE\r\n"
           "  TRACK 01 AUDIO\r\n"
           "    TITLE \"第一首\"\r\n"
           "    INDEX 01 00:00:00\r\n"
           "  TRACK 02 AUDIO\r\n"
           "    TITLE \"第二首 (现场)\"\r\n"
           "    INDEX 00 00:00:70\r\n"
           "    INDEX 01 00:01:00\r\n"
           "  TRACK 03 AUDIO\r\n"
           "    TITLE \"第三首\"\r\n"
           "    PERFORMER \"别人\"\r\n"
           "    INDEX 01 00:02:30\r\n";
}

struct Expected {
    std::u16string title, artist;
    std::int32_t begin, end;
    std::uint16_t number;
};

// The three tracks of Sheet on an image of `fileMs`.
std::vector<Expected> ExpectedTracks(std::int32_t fileMs) {
    return {{u"第一首", u"歌手", 0, 1000, 1}, {u"第二首 (现场)", u"歌手", 1000, 2400, 2}, {u"第三首", u"别人", 2400, fileMs, 3}};
}

class CueFillingTest : public FillingTest {
protected:
    // The list holds exactly the sheet's tracks, for `file` inside `package`.
    void ExpectTracks(const std::u16string& package, const std::u16string& file, std::int32_t fileMs) {
        const std::vector<LocalTrack> entries = list_->Snapshot();
        const std::vector<Expected> expected = ExpectedTracks(fileMs);
        ASSERT_EQ(entries.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            const LocalTrack& e = entries[i];
            EXPECT_EQ(e.package, package);
            EXPECT_EQ(e.fileName, file);
            EXPECT_EQ(e.tags.title, expected[i].title);
            EXPECT_EQ(e.tags.artist, expected[i].artist);
            EXPECT_EQ(e.tags.album, u"专辑名 第一辑");
            EXPECT_EQ(e.beginMs, expected[i].begin);
            EXPECT_EQ(e.endMs, expected[i].end);
            EXPECT_EQ(e.tags.durationMs, expected[i].end - expected[i].begin);
            EXPECT_EQ(e.tags.trackNumber, expected[i].number);
            EXPECT_EQ(e.tags.trackTotal, 3);
        }
    }

    // Plays each entry alone through kelvaro-probe play and checks that what is heard lasts as
    // long as the entry's range (the capture starts and ends with silence around it).
    void ExpectRangesPlay() {
        const std::vector<LocalTrack> entries = list_->Snapshot();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            SCOPED_TRACE(i);
            Json::Value document(Json::objectValue);
            entries[i].ToJson(document["tracks"].append(Json::Value()));
            document["focus"] = -1;
            const std::string listFile = temp_.File("one" + std::to_string(i) + ".locallist");
            ASSERT_TRUE(SaveJsonFile(document, Utf8ToWide(listFile)));
            const std::string capture = temp_.File("heard" + std::to_string(i) + ".wav");
            ChildProcess::Options options;
            options.args = {std::string(KELVARO_BIN_DIR) + "/kelvaro-probe", "play", listFile, "--out", capture};
            options.env = {{"XDG_RUNTIME_DIR", temp_.path()}, {"ALSA_CONFIG_PATH", "/dev/null"}};
            ChildProcess probe(options);
            const auto status = probe.Wait(120000);
            ASSERT_TRUE(status.has_value());
            ASSERT_EQ(*status, 0) << probe.Stderr();
            EXPECT_NE(probe.Stdout().find("\"failed\":[]"), std::string::npos) << probe.Stdout();
            const double heard = AudibleSeconds(ReadWholeFile(capture));
            EXPECT_NEAR(heard, (entries[i].endMs - entries[i].beginMs) / 1000.0, 0.005);
        }
    }

    // From the first to the last frame that is not silent, in seconds at 48 kHz stereo 16-bit.
    static double AudibleSeconds(const std::string& wav) {
        if (wav.size() <= 44) return 0;
        const std::size_t frames = (wav.size() - 44) / 4;
        std::size_t first = frames, last = 0;
        for (std::size_t f = 0; f < frames; ++f) {
            std::uint32_t word;
            std::memcpy(&word, wav.data() + 44 + 4 * f, 4);
            if (word == 0) continue;
            if (first == frames) first = f;
            last = f + 1;
        }
        return first == frames ? 0 : static_cast<double>(last - first) / 48000.0;
    }
};

TEST_F(CueFillingTest, GbkSheetBesideAnApeImageGivesChineseTracksThatPlayTheirRanges) {
    const std::string image = Path("专辑 一.ape");
    fs::copy_file(FixturePath("third-party/taglib/mac-399.ape"), image);
    ASSERT_TRUE(WriteEncoded(Path("专辑 一.cue"), Sheet("专辑 一.wav"), "GBK"));

    // The image brings its companion sheet; the whole image is not added.
    EXPECT_EQ(AddPathToList(*list_, Utf8ToWide(image), true), 0);
    ExpectTracks(u"", Utf8ToWide(image), 3550);
    // The sheet itself, and the folder with both, add nothing more.
    EXPECT_EQ(AddPathToList(*list_, PathW("专辑 一.cue"), true), 0);
    EXPECT_EQ(AddFolder(*list_, Utf8ToWide(tree_), false), 0);
    EXPECT_EQ(list_->Size(), 3);
    ExpectRangesPlay();

    // kelvaro-probe add gives the same tracks as the default list's file, the folder adding nothing
    // more after the image.
    ChildProcess::Options options;
    options.args = {std::string(KELVARO_BIN_DIR) + "/kelvaro-probe", "add", image, tree_};
    options.env = {{"XDG_RUNTIME_DIR", temp_.path()}, {"ALSA_CONFIG_PATH", "/dev/null"}, {"TMPDIR", temp_.path()}};
    ChildProcess probe(options);
    const auto status = probe.Wait(120000);
    ASSERT_TRUE(status.has_value());
    ASSERT_EQ(*status, 0) << probe.Stderr();
    Json::Value printed;
    const std::string out = probe.Stdout();
    ASSERT_TRUE(ParseJsonText(printed, out.data(), static_cast<std::int64_t>(out.size()))) << out;
    auto fromProbe = std::make_shared<LocalList>();
    FillLocalListFromJson(*fromProbe, printed, nullptr);
    const std::vector<LocalTrack> mine = list_->Snapshot(), theirs = fromProbe->Snapshot();
    ASSERT_EQ(theirs.size(), mine.size());
    for (std::size_t i = 0; i < mine.size(); ++i) {
        EXPECT_EQ(theirs[i].tags.title, mine[i].tags.title);
        EXPECT_EQ(theirs[i].fileName, mine[i].fileName);
        EXPECT_EQ(theirs[i].beginMs, mine[i].beginMs);
        EXPECT_EQ(theirs[i].endMs, mine[i].endMs);
    }
}

TEST_F(CueFillingTest, FlacWithAnEmbeddedSheetGivesItsTracksAndNoWholeFile) {
    const std::string flac = WriteFlac("image.flac", 3000);
    ASSERT_FALSE(flac.empty());
    const std::string sheet = Write("sheet.txt", Sheet("image.wav"));
    ASSERT_TRUE(RunToolChecked({"/usr/bin/metaflac", "--set-tag-from-file=CUESHEET=" + sheet, flac}));
    fs::remove(Path("image.flac.wav"));

    EXPECT_EQ(AddPathToList(*list_, Utf8ToWide(flac), true), 0);
    ExpectTracks(u"", Utf8ToWide(flac), 3000);
    EXPECT_EQ(AddPathToList(*list_, Utf8ToWide(flac), true), 0);
    EXPECT_EQ(list_->Size(), 3);
    ExpectRangesPlay();
}

// A sheet pasted into a WavPack's APEv2 tag on a Chinese system is GBK, not the UTF-8 the tag
// stands for: its tracks still get their Chinese titles.
TEST_F(CueFillingTest, GbkSheetInsideAnApeTagGivesChineseTracks) {
    const std::string wav = WriteWav("image.wav", 3000);
    ASSERT_FALSE(wav.empty());
    const std::string wv = Path("image.wv");
    ASSERT_TRUE(RunToolChecked({"/usr/bin/wavpack", "-q", "-y", wav, "-o", wv}));
    fs::remove(wav);
    const std::string gbk = WideToAnsi(Utf8ToWide(Sheet("image.wav")));
    ASSERT_FALSE(IsValidUtf8(gbk));
    Write("image.wv", ReadWholeFile(wv) + ApeTagBytes(2000, {{"Cuesheet", gbk}, {"Title", "Whole image"}}));

    EXPECT_EQ(AddPathToList(*list_, Utf8ToWide(wv), true), 0);
    ExpectTracks(u"", Utf8ToWide(wv), 3000);
}

TEST_F(CueFillingTest, SheetAndFlacInsideAZipGiveTheTracksOfTheMember) {
    const std::string flac = WriteFlac("image.flac", 3000);
    ASSERT_FALSE(flac.empty());
    // A member whose name only begins like the image's must not be taken for it.
    const std::string zip = Write("album.zip", MakeZip({{"disc/image.cue", Sheet("image.wav")},
                                                        {"disc/image10.flac", ReadWholeFile(flac)},
                                                        {"disc/image.flac", ReadWholeFile(flac)}}));
    EXPECT_EQ(AddPathToList(*list_, Utf8ToWide(zip), true), 0);
    // The sheet's tracks, then the other audio member whole.
    const std::vector<LocalTrack> entries = list_->Snapshot();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[3].fileName, u"disc/image10.flac");
    EXPECT_EQ(entries[3].beginMs, -1);
    list_ = std::make_shared<LocalList>();
    for (int i = 0; i < 3; ++i) list_->Add(entries[static_cast<std::size_t>(i)], false);
    ExpectTracks(Utf8ToWide(zip), u"disc/image.flac", 3000);
    ExpectRangesPlay();
    // Adding the archive again adds nothing.
    auto again = std::make_shared<LocalList>();
    for (const LocalTrack& entry : entries) again->Add(entry, false);
    EXPECT_EQ(AddArchive(*again, Utf8ToWide(zip)), 0);
    EXPECT_EQ(again->Size(), 4);
}

// Archives written on a Chinese system store their names in the legacy code page, without the
// UTF-8 flag; the sheet inside is GBK too.
TEST_F(CueFillingTest, GbkNamedSheetAndImageInsideZipAndRarArchives) {
    const std::string flac = WriteFlac("image.flac", 3000);
    ASSERT_FALSE(flac.empty());
    ASSERT_TRUE(WriteEncoded(Path("sheet.gbk"), Sheet("专辑.wav"), "GBK"));
    ASSERT_TRUE(WriteEncoded(Path("names.gbk"), "唱片/专辑.cue\n唱片/专辑.flac", "GBK"));
    const std::string names = ReadWholeFile(Path("names.gbk"));
    const std::string cueName = names.substr(0, names.find('\n'));
    const std::string flacName = names.substr(names.find('\n') + 1);
    const std::string sheet = ReadWholeFile(Path("sheet.gbk")), audio = ReadWholeFile(flac);
    const std::vector<std::pair<std::string, std::string>> archives = {
        {"gbk.zip", MakeZip({{cueName, sheet}, {flacName, audio}})},
        {"gbk.rar", MakeRar4({{cueName, sheet}, {flacName, audio}})},
    };
    for (const auto& [name, bytes] : archives) {
        SCOPED_TRACE(name);
        list_ = std::make_shared<LocalList>();
        const std::string archive = Write(name, bytes);
        EXPECT_EQ(AddPathToList(*list_, Utf8ToWide(archive), true), 0);
        ExpectTracks(Utf8ToWide(archive), u"唱片/专辑.flac", 3000);
        ExpectRangesPlay();
    }
}

// A sheet and its image whose names are read by what wrote the archive: Info-ZIP on Linux (UTF-8
// without the flag: "·" was taken for GBK, and the image came whole instead of the sheet's
// tracks) and a Windows archiver (GBK names that pass as UTF-8: 小小 read as "СС").
TEST_F(CueFillingTest, SheetAndImageInsideArchivesOfEachToolGiveTheTracks) {
    const std::string flac = WriteFlac("image.flac", 3000);
    ASSERT_FALSE(flac.empty());
    const std::string audio = ReadWholeFile(flac);
    const std::string folder = Path("tree");
    ASSERT_TRUE(RunToolChecked({"/bin/mkdir", "-p", folder}));
    Write("tree/Artist · Title.cue", Sheet("Artist · Title.wav"));
    Write("tree/Artist · Title.flac", audio);
    ASSERT_TRUE(RunToolChecked({"/bin/sh", "-c",
                                "cd \"$0\" && LANG=C.UTF-8 LC_ALL=C.UTF-8 /usr/bin/zip -q -r ../info.zip .",
                                folder}));
    ASSERT_TRUE(WriteEncoded(Path("sheet.gbk"), Sheet("小小.wav"), "GBK"));
    ASSERT_TRUE(WriteEncoded(Path("names.gbk"), "小小.cue\n小小.flac", "GBK"));
    const std::string names = ReadWholeFile(Path("names.gbk"));
    const std::string windows =
        Write("windows.zip", MakeZip({{names.substr(0, names.find('\n')), ReadWholeFile(Path("sheet.gbk"))},
                                      {names.substr(names.find('\n') + 1), audio}}));
    const struct {
        std::string archive;
        std::u16string image;
    } cases[] = {{Path("info.zip"), u"Artist · Title.flac"}, {windows, u"小小.flac"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        list_ = std::make_shared<LocalList>();
        EXPECT_EQ(AddPathToList(*list_, Utf8ToWide(c.archive), true), 0);
        ExpectTracks(Utf8ToWide(c.archive), c.image, 3000);
    }
}

// A GBK sheet and its image from a Windows archive extracted in the C locale: the names on disk
// are GBK bytes and the sheet's FILE line reads as characters; the image is found by its bytes,
// named exactly or (a sheet naming a WAV) by its title.
TEST_F(CueFillingTest, GbkSheetFindsItsImageNamedInGbkBytesOnDisk) {
    const std::string flac = WriteFlac("image.flac", 3000);
    ASSERT_FALSE(flac.empty());
    ASSERT_TRUE(WriteEncoded(Path("name.gbk"), "专辑", "GBK"));
    const std::string title = ReadWholeFile(Path("name.gbk"));
    for (const std::string named : {"专辑.flac", "专辑.wav"}) {
        SCOPED_TRACE(named);
        ASSERT_TRUE(WriteEncoded(Path("sheet.gbk"), Sheet(named), "GBK"));
        const std::string sheet = Write("disc/" + title + ".cue", ReadWholeFile(Path("sheet.gbk")));
        const std::string image = Write("disc/" + title + ".flac", ReadWholeFile(flac));
        list_ = std::make_shared<LocalList>();
        EXPECT_EQ(AddPathToList(*list_, FromNativePath(sheet), true), 0);
        ExpectTracks(u"", FromNativePath(image), 3000);
    }
}

TEST_F(CueFillingTest, DamagedSheetsAddNothing) {
    WriteWav("a.wav", 500);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"empty.cue", ""},
        {"binary.cue", std::string("\0\xff\xfe\x01TRACK\0FILE", 15)},
        {"nofile.cue", "TRACK 01 AUDIO\nINDEX 01 00:00:00\n"},
        {"missing.cue", "FILE \"nothing here.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"},
        {"hugeindex.cue", "FILE \"a.wav\" WAVE\nTRACK 99999999999 AUDIO\nINDEX 01 99999999:99:99999\n"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        Write(name, text);
        AddPathToList(*list_, PathW(name), true);
    }
    // Only the sheet that names a.wav may add something, and then only entries of a.wav.
    for (const LocalTrack& entry : list_->Snapshot()) EXPECT_EQ(entry.fileName, PathW("a.wav"));
    EXPECT_EQ(AddPathToList(*list_, PathW("nothing.cue"), true), -1);
}

}  // namespace
