// Tags written by other programs (ffmpeg, flac, vorbiscomment, wavpack, mutagen), made at test
// time, read back through ReadTags.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/text/TextConvert.h"
#include "library/tags/ReadTags.h"
#include "library/tags/TrackInfo.h"
#include "tests/library/TagBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

namespace {

const std::string kChinese = "\xE4\xB8\xAD\xE6\x96\x87\xE6\xAD\x8C\xE5\x90\x8D";  // 中文歌名
const std::string kSinger = "\xE6\xAD\x8C\xE6\x89\x8B";                           // 歌手

// Writes tags with mutagen: a Python program given the file's path as sys.argv[1].
bool Mutagen(const std::string& program, const std::string& path) {
    return RunToolChecked({"/usr/bin/python3", "-c", program, path});
}

class ReadTagsFixtures : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<TempDir>();
        const std::string wav = folder_->File("tone.wav");
        const std::string png = folder_->File("cover.png");
        const std::string ffmpeg = "/usr/bin/ffmpeg";
        ok_ = RunToolChecked({ffmpeg, "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-ar", "44100",
                   "-ac", "2", wav}) &&
              RunToolChecked({ffmpeg, "-v", "error", "-y", "-f", "lavfi", "-i", "color=red:s=16x16:d=1", "-frames:v", "1", png});
        pngBytes_ = ReadWholeFile(png).size();
    }
    static void TearDownTestSuite() { folder_.reset(); }

    static std::vector<std::string> Metadata(const std::string& title) {
        return {"-metadata", "title=" + title, "-metadata", "artist=" + kSinger, "-metadata", "album=Album",
                "-metadata", "date=2004", "-metadata", "track=3/12", "-metadata", "genre=Rock",
                "-metadata", "comment=Note"};
    }

    // ffmpeg from the tone with the metadata, the codec and any further arguments.
    static bool Encode(const std::string& out, const std::string& title, std::vector<std::string> extra) {
        std::vector<std::string> args = {"/usr/bin/ffmpeg", "-v", "error", "-y", "-i", folder_->File("tone.wav")};
        args.insert(args.end(), extra.begin(), extra.end());
        const std::vector<std::string> metadata = Metadata(title);
        args.insert(args.end(), metadata.begin(), metadata.end());
        args.push_back(out);
        return RunToolChecked(args);
    }

    static TrackInfo Read(const std::string& path, RecordingSink* sink = nullptr) {
        TrackInfo info;
        ReadTags(Utf8ToWide(path), u"", &info, sink);
        return info;
    }

    static inline std::unique_ptr<TempDir> folder_;
    static inline bool ok_ = false;
    static inline std::size_t pngBytes_ = 0;
};

struct Expected {
    std::string title, artist, album, genre, comment;
    int year, track, total;
    bool duration;  // about 1000 ms expected, else unknown (-1)
};

void ExpectFields(const TrackInfo& info, const Expected& e) {
    EXPECT_EQ(WideToUtf8(info.title), e.title);
    EXPECT_EQ(WideToUtf8(info.artist), e.artist);
    EXPECT_EQ(WideToUtf8(info.album), e.album);
    EXPECT_EQ(WideToUtf8(info.genre), e.genre);
    EXPECT_EQ(WideToUtf8(info.comment), e.comment);
    EXPECT_EQ(info.year, e.year);
    EXPECT_EQ(info.trackNumber, e.track);
    EXPECT_EQ(info.trackTotal, e.total);
    if (e.duration) {
        EXPECT_NEAR(info.durationMs, 1000, 60);
    } else {
        EXPECT_EQ(info.durationMs, -1);
    }
}

TEST_F(ReadTagsFixtures, WhatFfmpegWrites) {
    ASSERT_TRUE(ok_);
    struct Case {
        const char* name;
        std::vector<std::string> codec;
        Expected expected;
    } cases[] = {
        // ID3v2.3 (TYER) with an ID3v1 tag behind the audio.
        {"v23.mp3", {"-c:a", "libmp3lame", "-id3v2_version", "3", "-write_id3v1", "1"},
         {kChinese, kSinger, "Album", "Rock", "Note", 2004, 3, 0, true}},
        // ID3v2.4: the year is in TDRC; ffmpeg writes the comment as a TXXX frame, not a COMM.
        {"v24.mp3", {"-c:a", "libmp3lame"}, {kChinese, kSinger, "Album", "Rock", "", 2004, 3, 0, true}},
        // Vorbis comments: TRACKNUMBER "3/12"; the length from the last page.
        {"tone.ogg", {"-c:a", "libvorbis"}, {kChinese, kSinger, "Album", "Rock", "", 2004, 3, 0, true}},
        // MP4: the names, "trkn" and the movie header's length.
        {"tone.m4a", {"-c:a", "aac"}, {kChinese, kSinger, "Album", "", "", 0, 3, 12, true}},
        // ASF: a string WM/TrackNumber "3/12"; the File Properties' play duration less the preroll.
        {"tone.wma", {"-c:a", "wmav2"}, {kChinese, kSinger, "Album", "", "", 0, 3, 0, true}},
        // FLAC through ffmpeg: Vorbis comments and STREAMINFO.
        {"tone.flac", {"-c:a", "flac"}, {kChinese, kSinger, "Album", "Rock", "", 2004, 3, 0, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder_->File(c.name);
        ASSERT_TRUE(Encode(path, kChinese, c.codec));
        ExpectFields(Read(path), c.expected);
    }

    // An MP4 cover made from an attached picture.
    const std::string covered = folder_->File("cover.m4a");
    ASSERT_TRUE(Encode(covered, "Covered", {"-i", folder_->File("cover.png"), "-map", "0", "-map", "1", "-c:v", "copy",
                                            "-disposition:v", "attached_pic", "-c:a", "aac"}));
    RecordingSink sink;
    const TrackInfo info = Read(covered, &sink);
    EXPECT_EQ(WideToUtf8(info.title), "Covered");
    EXPECT_TRUE(info.HasFlag(TRACK_INFO_HAS_PICTURE));
    ASSERT_EQ(sink.pictures.size(), 1u);
    EXPECT_EQ(sink.pictures[0].size(), pngBytes_);
    EXPECT_EQ(sink.pictures[0].substr(1, 3), "PNG");
}

TEST_F(ReadTagsFixtures, FlacVorbisAndWavPackTools) {
    ASSERT_TRUE(ok_);
    // flac: whole field names (ALBUMARTIST is not ALBUM), a cue sheet comment handed as not UTF-8.
    const std::string flac = folder_->File("tagged.flac");
    ASSERT_TRUE(RunToolChecked({"/usr/bin/flac", "-s", "-f", "--tag=ALBUMARTIST=Wrong", "--tag=TITLESORT=Wrong", "--tag=TITLE=Flac",
                     "--tag=ALBUM=Right", "--tag=TRACKNUMBER=7", "--tag=CUESHEET=FILE \"a.flac\" WAVE",
                     folder_->File("tone.wav"), "-o", flac}));
    RecordingSink sink;
    ExpectFields(Read(flac, &sink), {"Flac", "", "Right", "", "", 0, 7, 0, true});
    ASSERT_EQ(sink.cueSheets.size(), 1u);
    EXPECT_EQ(sink.cueSheets[0], std::make_pair(std::string("FILE \"a.flac\" WAVE"), false));
    // The same behind an ID3v2 tag, and as Ogg FLAC under a .flac name.
    std::ifstream in(flac, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    const std::string id3 = std::string("ID3\x03\x00\x00\x00\x00\x00\x10", 10) + std::string(16, 'T');
    const std::string tagged = folder_->Write("id3-tagged.flac", id3 + bytes);
    ExpectFields(Read(tagged), {"Flac", "", "Right", "", "", 0, 7, 0, true});
    const std::string oggFlac = folder_->File("ogg-tagged.flac");
    ASSERT_TRUE(RunToolChecked({"/usr/bin/flac", "-s", "-f", "--ogg", "--tag=TITLE=Flac", "--tag=ALBUM=Right", "--tag=TRACKNUMBER=7",
                                folder_->File("tone.wav"), "-o", oggFlac}));
    ExpectFields(Read(oggFlac), {"Flac", "", "Right", "", "", 0, 7, 0, true});

    // vorbiscomment: "tracknumber=3/12" in any case, TOTALTRACKS, whole names.
    const std::string ogg = folder_->File("comments.ogg");
    ASSERT_TRUE(Encode(ogg, "x", {"-c:a", "libvorbis", "-map_metadata", "-1"}));
    ASSERT_TRUE(RunToolChecked({"/usr/bin/vorbiscomment", "-w", "-t", "ALBUMARTIST=Wrong", "-t", "Title=Ogg", "-t", "tracknumber=3/12",
                     "-t", "TOTALTRACKS=12", "-t", "ALBUM=Right", ogg}));
    ExpectFields(Read(ogg), {"Ogg", "", "Right", "", "", 0, 3, 12, true});

    // wavpack: an APEv2 tag; the length from the block header.
    const std::string wv = folder_->File("tagged.wv");
    ASSERT_TRUE(RunToolChecked({"/usr/bin/wavpack", "-q", "-y", "-w", "Title=" + kChinese, "-w", "Artist=Latin", "-w", "Track=5/9",
                     "-w", "Year=1999", folder_->File("tone.wav"), "-o", wv}));
    ExpectFields(Read(wv), {kChinese, "Latin", "", "", "", 1999, 5, 0, true});
}

// What a listener sees in the list: kelvaro-probe add fills each entry's duration and track number
// from the file's tags and headers alone.
TEST_F(ReadTagsFixtures, AddedEntriesCarryTheDurationAndTrackOfEveryFormat) {
    ASSERT_TRUE(ok_);
    const std::string wv = folder_->File("added.wv");
    ASSERT_TRUE(RunToolChecked({"/usr/bin/wavpack", "-q", "-y", "-w", "Title=Wv", "-w", "Track=3/12", folder_->File("tone.wav"), "-o", wv}));
    const std::string customRate = folder_->File("tone-37800.wav");
    ASSERT_TRUE(RunToolChecked({"/usr/bin/ffmpeg", "-v", "error", "-y", "-i", folder_->File("tone.wav"), "-ar", "37800",
                                customRate}));
    const std::string customWv = folder_->File("added-37800.wv");
    ASSERT_TRUE(RunToolChecked({"/usr/bin/wavpack", "-q", "-y", "-w", "Title=Custom", "-w", "Track=3", customRate, "-o", customWv}));
    const struct Case {
        const char* name;
        std::vector<std::string> codec;  // empty: made above
    } cases[] = {
        {"added.m4a", {"-c:a", "aac"}},     {"added.ogg", {"-c:a", "libvorbis"}}, {"added.wma", {"-c:a", "wmav2"}},
        {"added.mp3", {"-c:a", "libmp3lame"}}, {"added.flac", {"-c:a", "flac"}}, {"added.wv", {}},
        {"added-37800.wv", {}},
    };
    std::vector<std::string> args = {"add"};
    for (const Case& c : cases) {
        if (!c.codec.empty()) ASSERT_TRUE(Encode(folder_->File(c.name), c.name, c.codec)) << c.name;
        args.push_back(folder_->File(c.name));
    }
    const Json::Value list = RunProbeJson(*folder_, args);
    ASSERT_EQ(list["tracks"].size(), std::size(cases));
    for (Json::ArrayIndex i = 0; i < list["tracks"].size(); ++i) {
        const Json::Value& entry = list["tracks"][i];
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(entry["filename"].asString(), folder_->File(cases[i].name));
        EXPECT_NEAR(entry["duration"].asInt(), 1000, 60);
        EXPECT_EQ(entry["track_index"].asInt(), 3);
    }
}

TEST_F(ReadTagsFixtures, WhatMutagenWrites) {
    ASSERT_TRUE(ok_);
    const std::string mp3 = folder_->File("mutagen.mp3");
    ASSERT_TRUE(Encode(mp3, "x", {"-c:a", "libmp3lame", "-map_metadata", "-1", "-write_xing", "0"}));
    // ID3v2.4 in UTF-16, with lyrics, a picture and a genre reference; an APEv2 title over it and
    // an ID3v1 tag under both.
    ASSERT_TRUE(Mutagen(R"py(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TCON, TRCK, USLT, APIC, COMM, Encoding
from mutagen.apev2 import APEv2
path = sys.argv[1]
tags = ID3()
tags.add(TIT2(encoding=Encoding.UTF16, text="A"))
tags.add(TPE1(encoding=Encoding.UTF16BE, text="\u6b4c\u624b"))
tags.add(TALB(encoding=Encoding.UTF16, text="Album A"))
tags.add(TCON(encoding=Encoding.LATIN1, text="(147)"))
tags.add(TRCK(encoding=Encoding.LATIN1, text="3/12"))
tags.add(COMM(encoding=Encoding.UTF16, lang="eng", desc="", text="Comment"))
tags.add(USLT(encoding=Encoding.UTF16, lang="chi", desc="", text="[00:01]\u6b4c\u8bcd"))
tags.add(APIC(encoding=Encoding.UTF16, mime="image/png", type=3, desc="\u5c01\u9762", data=b"\x89PNG-image-bytes"))
tags.save(path, v1=2, v2_version=4)
ape = APEv2()
ape["Title"] = "B title"
ape.save(path)
)py",
                        mp3));
    RecordingSink sink;
    const TrackInfo info = Read(mp3, &sink);
    EXPECT_EQ(WideToUtf8(info.title), "B title");
    EXPECT_EQ(WideToUtf8(info.artist), kSinger);
    EXPECT_EQ(WideToUtf8(info.album), "Album A");
    EXPECT_EQ(WideToUtf8(info.genre), "SynthPop");
    EXPECT_EQ(WideToUtf8(info.comment), "Comment");
    EXPECT_EQ(info.trackNumber, 3);
    EXPECT_NEAR(info.durationMs, 1000, 80);
    EXPECT_EQ(info.flags, static_cast<std::uint32_t>(TRACK_INFO_HAS_LYRICS | TRACK_INFO_HAS_PICTURE));
    EXPECT_EQ(sink.pictures, std::vector<std::string>{"\x89PNG-image-bytes"});
    EXPECT_EQ(sink.lyrics, std::vector<std::string>{"[00:01]\xE6\xAD\x8C\xE8\xAF\x8D"});

    // ID3v2.3 written in encoding 0 with GB18030 bytes reads as Chinese.
    const std::string legacy = folder_->File("legacy.mp3");
    ASSERT_TRUE(Encode(legacy, "x", {"-c:a", "libmp3lame", "-map_metadata", "-1"}));
    ASSERT_TRUE(Mutagen(R"py(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, Encoding
tags = ID3()
tags.add(TIT2(encoding=Encoding.LATIN1, text="\u4e2d\u6587\u6b4c\u540d".encode("gb18030").decode("latin-1")))
tags.add(TPE1(encoding=Encoding.LATIN1, text="Latin"))
tags.save(sys.argv[1], v1=0, v2_version=3)
)py",
                        legacy));
    EXPECT_EQ(WideToUtf8(Read(legacy).title), kChinese);
}

}  // namespace
