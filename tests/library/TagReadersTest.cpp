// The tag readers on hand-built bytes, each through ReadTagsFromStream so that the merge of the
// records takes part.
#include <gtest/gtest.h>

#include <cstring>

#include "core/text/TextConvert.h"
#include "library/tags/FlacTags.h"
#include "library/tags/Id3v2Apply.h"
#include "library/tags/Id3v2Data.h"
#include "library/tags/Mp3TagParser.h"
#include "library/tags/ReadTags.h"
#include "library/tags/TrackInfo.h"
#include "library/tags/VorbisComments.h"
#include "tests/library/TagBytes.h"
#include "tests/support/StreamOverBytes.h"

namespace {

// The byte 0x55 is the letter U, so no 0xFF occurs that could begin an MPEG frame and no tag's
// mark appears by chance. What a test reads must therefore come from the tags put around it.
const std::string kAudio(600, '\x55');  // stands for the audio between the tags

// Reads from memory with a fresh record, so the fields in the result come from these bytes alone.
// The path names no real file, but its extension matters: an APEv1 tag loses its values under
// .mp3. Without a sink argument the readers get a null sink, so those calls also show that tags
// are read when nobody takes pictures, lyrics or cue sheets.
TrackInfo Read(const std::string& bytes, const char16_t* path, RecordingSink* sink = nullptr) {
    auto stream = StreamOverBytes(bytes);
    TrackInfo info;
    ReadTagsFromStream(*stream, path, &info, sink);
    return info;
}

// The record holds UTF-16 while the expected values are UTF-8 literals, so the two are compared
// after this conversion.
std::string U8(const std::u16string& text) { return WideToUtf8(text); }

// The merge goes field by field, not tag by tag. The title is in all three tags and comes from
// APE, the artist is missing in APE and comes from ID3v2, and the album is missing in ID3v2 but
// present in APE, which beats ID3v1. Comment, genre, year and track number are in ID3v1 alone and
// still reach the result.
TEST(TagMerge, ApeOverId3v2OverId3v1) {
    const std::string id3v2 = Id3v2Tag(3, 0, Id3v2TextFrame(3, "TIT2", "A") + Id3v2TextFrame(3, "TPE1", "Artist A"));
    const std::string ape = ApeTagBytes(2000, {{"Title", "B"}, {"Album", "Album B"}});
    // The last two arguments are the track number and the genre byte; 13 is Pop in the ID3v1
    // table.
    const std::string id3v1 = Id3v1Tag("C", "Artist C", "Album C", "1999", "Comment C", 4, 13);
    const TrackInfo info = Read(id3v2 + kAudio + ape + id3v1, u"/m/a.mp3");
    EXPECT_EQ(U8(info.title), "B");
    EXPECT_EQ(U8(info.artist), "Artist A");
    EXPECT_EQ(U8(info.album), "Album B");
    EXPECT_EQ(U8(info.comment), "Comment C");
    EXPECT_EQ(U8(info.genre), "Pop");
    EXPECT_EQ(info.year, 1999);
    EXPECT_EQ(info.trackNumber, 4);
}

TEST(TagMerge, RecordsWithoutNamesGiveOnlyTheirFlagsAndDuration) {
    // ID3v2 has a year but no title, artist or album: its year is not taken.
    const std::string id3v2 = Id3v2Tag(3, 0, Id3v2TextFrame(3, "TYER", "2001") + Id3v2TextFrame(3, "TIT2", "X"));
    // Genre byte 255 lies outside the genre table and track 0 means none, so a tag built this way
    // brings nothing but its strings. The tests below use the same pair wherever genre and track
    // don't matter.
    const std::string id3v1 = Id3v1Tag("Real", "", "", "1999", "", 0, 255);
    TrackInfo info = Read(id3v2 + kAudio + id3v1, u"/m/a.mp3");
    EXPECT_EQ(info.year, 1999);
    EXPECT_EQ(U8(info.title), "Real");

    // "???" in a higher record does not block a real title from a lower one; strings are trimmed.
    const std::string ape = ApeTagBytes(2000, {{"Title", "???"}, {"Artist", "  Someone  "}});
    // The same APE tag loses its title to the ID3v1 tag and still supplies the artist, because a
    // placeholder is passed over per field and does not discard the record.
    info = Read(kAudio + ape + Id3v1Tag("Lower", "", "", "", "", 0, 255), u"/m/a.mp3");
    EXPECT_EQ(U8(info.title), "Lower");
    EXPECT_EQ(U8(info.artist), "Someone");

    // An APEv1 tag's values are dropped for a file that is not Monkey's Audio.
    info = Read(kAudio + ApeTagBytes(1000, {{"Title", "Version one"}}) + Id3v1Tag("V1", "", "", "", "", 0, 255), u"/m/a.mp3");
    // The version argument, 1000 here against 2000 elsewhere, decides this.
    // MonkeysAudioKeepsVersionOneAndReadsTheDuration is the counterpart, where the same kind of
    // tag counts.
    EXPECT_EQ(U8(info.title), "V1");

    // Fields the caller's result already holds stay.
    auto stream = StreamOverBytes(kAudio + Id3v1Tag("Tag", "Tag artist", "", "", "", 0, 255));
    // The merge fills fields that are still empty, so the record passed in ranks above every tag:
    // the held title beats "Tag", while the empty artist takes "Tag artist". A caller that reuses
    // a record for another file must clear it first.
    TrackInfo held;
    held.title = u"Held";
    ReadTagsFromStream(*stream, u"/m/a.mp3", &held, nullptr);
    EXPECT_EQ(U8(held.title), "Held");
    EXPECT_EQ(U8(held.artist), "Tag artist");
}

// The path ends in .wav, so this also shows that an ID3v1 tag at the end is read for files other
// than MP3.
TEST(Id3v1Tag, LegacyTextTrackByteAndGenreTable) {
    const std::string gbk("\xD6\xD0\xCE\xC4\xB8\xE8", 6);  // 中文歌 in GBK
    // The genre bytes sit at the edges of the table: 0 is a real genre, Blues, and not a missing
    // one, 147 still has a name, and 148 has none and gives an empty text. ID3v1 marks a track
    // number by a zero byte in front of it at the end of the comment field; the long comment in
    // the second case covers that place, so its track stays 0.
    struct Case {
        std::string tag;
        std::string title;
        int track;
        std::string genre;
    } cases[] = {
        {Id3v1Tag(gbk, "", "", "", "", 9, 147), "\xE4\xB8\xAD\xE6\x96\x87\xE6\xAD\x8C", 9, "SynthPop"},
        {Id3v1Tag("Latin", "", "", "", "30 bytes of comment, no track", 0, 148), "Latin", 0, ""},
        {Id3v1Tag("Blues", "", "", "", "", 0, 0), "Blues", 0, "Blues"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const TrackInfo info = Read(kAudio + c.tag, u"/m/a.wav");
        EXPECT_EQ(U8(info.title), c.title);
        EXPECT_EQ(info.trackNumber, c.track);
        EXPECT_EQ(U8(info.genre), c.genre);
    }
}

// A Lyrics3 block has its size and end mark at its back, so it is found from the end of the file,
// or from the start of an ID3v1 tag when one follows it. Both positions must give the same flag
// and the same text.
TEST(Lyrics3Tag, FoundBeforeAnId3v1TagOrAtTheEnd) {
    const std::string block = Lyrics3Block("[00:01]Hello");
    for (bool withId3v1 : {true, false}) {
        SCOPED_TRACE(withId3v1);
        // The sink collects what it is handed, so each pass needs a new one for the comparison
        // with a single entry to hold.
        RecordingSink sink;
        const std::string tail = withId3v1 ? Id3v1Tag("Song", "", "", "", "", 0, 255) : "";
        const TrackInfo info = Read(kAudio + block + tail, u"/m/a.mp3", &sink);
        EXPECT_TRUE(info.HasFlag(TRACK_INFO_HAS_LYRICS));
        EXPECT_EQ(sink.lyrics, std::vector<std::string>{"[00:01]Hello"});
    }
    // An APE tag in front of the lyrics is still found; a damaged size finds nothing.
    RecordingSink sink;
    // The order in the file is APE, lyrics, ID3v1. The APE footer is then neither at the end nor
    // directly before the ID3v1 tag, and the search has to step back over the lyrics block too. If
    // it did not, the title would be "V1".
    TrackInfo info = Read(kAudio + ApeTagBytes(2000, {{"Title", "Ape"}}) + block + Id3v1Tag("V1", "", "", "", "", 0, 255),
                          u"/m/a.mp3", &sink);
    EXPECT_EQ(U8(info.title), "Ape");
    std::string damaged = block;
    // A Lyrics3v2 block ends with six size digits and the nine characters of its end mark, so the
    // digits start 15 bytes from the end. A size of 999999 would put the start of the block far in
    // front of this small file.
    damaged.replace(damaged.size() - 15, 6, "999999");
    info = Read(kAudio + damaged, u"/m/a.mp3");
    EXPECT_FALSE(info.HasFlag(TRACK_INFO_HAS_LYRICS));
}

// Item names are matched without regard to case, as TITLE, Year and lyrics show. A year is taken
// from the front of a date, 2004-05-06 giving 2004, and a track number from the part before the
// slash, 3/12 giving 3.
TEST(ApeTagReader, FieldsCueSheetAndLyrics) {
    RecordingSink sink;
    const std::string ape = ApeTagBytes(2000, {{"TITLE", "\xE6\xAD\x8C\xE6\x9B\xB2"},
                                               {"Year", "2004-05-06"},
                                               {"Track", "3/12"},
                                               {"CUESHEET", "FILE \"a.wav\" WAVE"},
                                               {"Cover Art (Front)", "x", 2},
                                               {"lyrics", "[00:00]La"},
                                               {"Genre", "binary", 2}});
    const TrackInfo info = Read(kAudio + ape, u"/m/a.wv", &sink);
    EXPECT_EQ(U8(info.title), "\xE6\xAD\x8C\xE6\x9B\xB2");
    EXPECT_EQ(info.year, 2004);
    EXPECT_EQ(info.trackNumber, 3);
    EXPECT_EQ(U8(info.genre), "");  // binary items are no text
    EXPECT_TRUE(info.HasFlag(TRACK_INFO_HAS_LYRICS));
    ASSERT_EQ(sink.cueSheets.size(), 1u);
    // The second value tells whether the text is UTF-8. Plain ASCII is valid UTF-8, so it is true
    // here.
    EXPECT_EQ(sink.cueSheets[0], std::make_pair(std::string("FILE \"a.wav\" WAVE"), true));
    EXPECT_EQ(sink.lyrics, std::vector<std::string>{"[00:00]La"});

    // Damaged tags: a size beyond the file, an item that runs past the tag.
    std::string broken = ApeTagBytes(2000, {{"Title", "T"}});
    // The footer is 32 bytes long and its size field lies 12 bytes in, which is 20 bytes from the
    // end of the tag. With the size at 0x7FFFFFFF the tag would begin before the file does, so
    // nothing of it is used.
    broken.replace(broken.size() - 20, 4, LittleEndian(0x7FFFFFFF, 4));
    EXPECT_EQ(U8(Read(kAudio + broken, u"/m/a.wv").title), "");
    broken = ApeTagBytes(2000, {{"Title", "T"}, {"Artist", "A"}});
    // An item begins with the four-byte length of its value. Making the title's length 5000 lets
    // it run past the tag, and the artist behind it must not be picked up from a guessed position.
    broken.replace(0, 4, LittleEndian(5000, 4));
    EXPECT_EQ(U8(Read(kAudio + broken, u"/m/a.wv").artist), "");
}

// The choice of encoding depends on the bytes of the value. In D6 D0 the first byte announces a
// two-byte UTF-8 character, but D0 cannot continue one, so the value is read as GBK. B8 cannot
// even start a character. Valid UTF-8 stays UTF-8 also when a GBK ID3v1 tag stands beside it.
TEST(ApeTagReader, BytesThatAreNotUtf8AreReadInTheLegacyCodePage) {
    const std::string utf8 = "\xE4\xB8\xAD\xE6\x96\x87";    // 中文
    const std::string gbk = "\xD6\xD0\xCE\xC4";             // 中文 in GBK
    const std::string otherGbk = "\xB8\xE8\xCA\xD6";        // 歌手 in GBK
    const std::string singer = "\xE6\xAD\x8C\xE6\x89\x8B";  // 歌手
    const struct Case {
        const char* name;
        std::string apeTitle;
        bool withId3v1;
        std::string id3v1Title;
        std::string title;
    } cases[] = {
        {"UTF-8 alone", utf8, false, "", utf8},
        {"UTF-8 over a GBK ID3v1", utf8, true, otherGbk, utf8},
        {"GBK alone", gbk, false, "", utf8},
        {"GBK beside the same GBK ID3v1", gbk, true, gbk, utf8},
        {"GBK over another GBK ID3v1", otherGbk, true, gbk, singer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Title and artist carry the same bytes, so a decision made for the title alone would show
        // in the artist.
        std::string bytes = kAudio + ApeTagBytes(2000, {{"Title", c.apeTitle}, {"Artist", c.apeTitle}});
        if (c.withId3v1) bytes += Id3v1Tag(c.id3v1Title, c.id3v1Title, "", "", "", 0, 255);
        const TrackInfo info = Read(bytes, u"/m/a.mp3");
        EXPECT_EQ(U8(info.title), c.title);
        EXPECT_EQ(U8(info.artist), c.title);
        // U+FFFD replaces bytes that cannot be decoded; finding one would mean that GBK bytes had
        // been taken for UTF-8.
        EXPECT_EQ(info.title.find(u'\uFFFD'), std::u16string::npos);
    }

    // A cue sheet item is flagged UTF-8 only when its bytes are UTF-8.
    RecordingSink sink;
    // Both reads share one sink, so the entries below follow the order of the calls. The cue sheet
    // is handed over with its bytes as stored, not converted, and the flag is what tells the
    // receiver how to read them.
    Read(kAudio + ApeTagBytes(2000, {{"Cuesheet", "TITLE \"" + gbk + "\""}}), u"/m/a.wv", &sink);
    Read(kAudio + ApeTagBytes(2000, {{"Cuesheet", "TITLE \"" + utf8 + "\""}}), u"/m/a.wv", &sink);
    ASSERT_EQ(sink.cueSheets.size(), 2u);
    EXPECT_EQ(sink.cueSheets[0], std::make_pair("TITLE \"" + gbk + "\"", false));
    EXPECT_EQ(sink.cueSheets[1], std::make_pair("TITLE \"" + utf8 + "\"", true));
}

TEST(TagTexts, ControlCharactersAreDroppedInEveryFormat) {
    // Each format's title and artist carry control characters; tab, line feed and carriage
    // return stay inside the text (the ends are trimmed), a text of nothing else gives way to a
    // lower record.
    const std::string dirty = "A\x01" "B\x1F\tC\x0B";
    // Of the seven characters A, 0x01, B, 0x1F, tab, C and 0x0B, three are dropped and the tab
    // inside the text stays.
    const std::string kept = "AB\tC";
    // ASF stores UTF-16, so its case needs the same text in wide form.
    const std::u16string wide = u"A\u0001B\u001F\tC\u000B";
    const std::string lower = Id3v1Tag("Lower", "Lower", "", "", "", 0, 255);
    // The explicit length of 8 keeps the four zero bytes; a string built from the bare literal
    // would stop at the first of them. The other literals with zero bytes in these tests are given
    // a length for the same reason.
    const std::string ftyp = Mp4Box("ftyp", std::string("M4A \0\0\0\0", 8));
    const struct Case {
        const char* name;
        std::string bytes;
        const char16_t* path;
    } cases[] = {
        {"ID3v2", Id3v2Tag(3, 0, Id3v2TextFrame(3, "TIT2", dirty) + Id3v2TextFrame(3, "TPE1", dirty)) + kAudio, u"/m/a.mp3"},
        {"ID3v1", kAudio + Id3v1Tag(dirty, dirty, "", "", "", 0, 255), u"/m/a.mp3"},
        {"APEv2", kAudio + ApeTagBytes(2000, {{"Title", dirty}, {"Artist", dirty}}), u"/m/a.wv"},
        {"ASF", AsfHeader(1, AsfContentDescription(wide, wide)) + kAudio, u"/m/a.wma"},
        {"MP4", ftyp + Mp4Box("moov", Mp4Box("udta", Mp4Box("meta", std::string(4, '\0') +
                                  Mp4Box("ilst", Mp4DataItem("\xA9nam", dirty) + Mp4DataItem("\xA9" "ART", dirty))))),
         u"/m/a.m4a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TrackInfo info = Read(c.bytes, c.path);
        EXPECT_EQ(U8(info.title), kept);
        EXPECT_EQ(U8(info.artist), kept);
    }
    // The APE title is empty once its two control characters are gone, so it counts as missing and
    // the lower record's title is used instead of a blank one.
    EXPECT_EQ(U8(Read(kAudio + ApeTagBytes(2000, {{"Title", "\x01\x02"}, {"Artist", "\x03"}}) + lower, u"/m/a.mp3").title),
              "Lower");

    // The comment functions take one "NAME=value" text and write straight into a record, so they
    // are called here without a stream or a merge. The dropping must therefore happen in them and
    // not in a later step.
    TrackInfo flac, vorbis;
    ApplyFlacComment("TITLE=" + dirty, flac, nullptr);
    ApplyVorbisComment("TITLE=" + dirty, vorbis);
    EXPECT_EQ(U8(flac.title), kept);
    EXPECT_EQ(U8(vorbis.title), kept);
}

TEST(ApeTagReader, MonkeysAudioKeepsVersionOneAndReadsTheDuration) {
    // A 3.99 header: descriptor of 52 bytes, then the header; 2 frames of 73728 blocks, the last
    // of 44100, at 44100 Hz: (73728 + 44100) / 44100 s.
    std::string header = "MAC " + LittleEndian(3990, 2) + LittleEndian(0, 2) + LittleEndian(52, 4) +
                         LittleEndian(24, 4) + std::string(52 - 16, '\0');
    // These fields come to the 24 bytes announced in the descriptor: two of 2 bytes, then blocks
    // per frame, blocks in the last frame and the number of frames at 4 bytes each, bits and
    // channels at 2 each, and the sample rate at 4.
    header += LittleEndian(2000, 2) + LittleEndian(0, 2) + LittleEndian(73728, 4) + LittleEndian(44100, 4) +
              LittleEndian(2, 4) + LittleEndian(16, 2) + LittleEndian(2, 2) + LittleEndian(44100, 4);
    const TrackInfo info =
        Read(header + kAudio + ApeTagBytes(1000, {{"Title", "Old"}}), u"/m/a.ape");
    EXPECT_EQ(U8(info.title), "Old");
    // One full frame and the last one make 117828 blocks, which at 44100 Hz is 2671 ms after the
    // fraction is cut off. Counting both frames as full would give 3343 ms.
    EXPECT_EQ(info.durationMs, (73728 + 44100) * 1000LL / 44100);

    std::string zeroRate = header;
    // The sample rate follows 20 bytes of other header fields behind the 52-byte descriptor. A
    // rate of 0 must not be divided by; the duration stays at -1, the value for unknown.
    zeroRate.replace(52 + 20, 4, LittleEndian(0, 4));
    EXPECT_EQ(Read(zeroRate + kAudio, u"/m/a.ape").durationMs, -1);
}

TEST(AsfTagReader, DescriptorsOfEveryType) {
    // The value of WM/Picture is the picture type, the image size in four bytes, the MIME type and
    // the description as UTF-16 texts, and then the image. The size 4 is the length of "JPEG", and
    // those four bytes are all the sink may get.
    const std::string picture = std::string("\x03", 1) + LittleEndian(4, 4) + Utf16Le(u"image/jpeg") + Utf16Le(u"") + "JPEG";
    // The number in each entry is the ASF value type: 0 a UTF-16 string, 1 raw bytes, 3 a 32-bit
    // number. WM/AlbumArtist is there to show that it does not replace the artist, which stays
    // "Author".
    const std::vector<AsfDescriptor> descriptors = {
        {u"WM/Track", 3, LittleEndian(0, 4)},  // zero-based: track 1
        {u"WM/AlbumTitle", 0, Utf16Le(u"Album")},
        {u"WM/AlbumArtist", 0, Utf16Le(u"Album artist")},
        {u"WM/Picture", 1, picture},
        {u"WM/Lyrics", 0, Utf16Le(u"Words")},
    };
    RecordingSink sink;
    // The count given to AsfHeader has to match the objects put in, two here and one where the
    // content description stands alone.
    const std::string objects = AsfContentDescription(u"Title", u"Author") + AsfExtendedContent(descriptors);
    TrackInfo info = Read(AsfHeader(2, objects) + kAudio, u"/m/a.wma", &sink);
    EXPECT_EQ(U8(info.title), "Title");
    EXPECT_EQ(U8(info.artist), "Author");
    EXPECT_EQ(U8(info.album), "Album");
    EXPECT_EQ(info.trackNumber, 1);
    EXPECT_TRUE(info.HasFlag(TRACK_INFO_HAS_PICTURE | TRACK_INFO_HAS_LYRICS));
    // HasFlag above asks for the expected flags; the comparison of the whole value also rules out
    // further ones.
    EXPECT_EQ(info.flags, static_cast<std::uint32_t>(TRACK_INFO_HAS_PICTURE | TRACK_INFO_HAS_LYRICS));
    EXPECT_EQ(sink.pictures, std::vector<std::string>{"JPEG"});
    // ASF lyrics reach the sink as UTF-16 in a list of their own, unlike the byte strings handed
    // over from APE, ID3v2 and Lyrics3.
    EXPECT_EQ(sink.wideLyrics, std::vector<std::u16string>{u"Words"});

    // The ASF header is recognised by its bytes whatever the extension; a string WM/TrackNumber
    // counts as it stands; a damaged object size stops the reader.
    const std::string stringTrack = AsfExtendedContent({{u"WM/TrackNumber", 0, Utf16Le(u"7/9")}});
    info = Read(AsfHeader(2, AsfContentDescription(u"Named", u"Who") + stringTrack), u"/m/file.bin");
    EXPECT_EQ(U8(info.title), "Named");
    EXPECT_EQ(info.trackNumber, 7);
    std::string broken = AsfHeader(1, AsfContentDescription(u"Named", u"Who"));
    // The header object takes 30 bytes and the first object inside it starts with a 16-byte GUID,
    // so its 8-byte size lies at 46. The new size is far larger than the file, and the reader has
    // to stop instead of following it.
    broken.replace(30 + 16, 8, LittleEndian(0xFFFFFFFFFFull, 8));
    EXPECT_EQ(U8(Read(broken, u"/m/a.wma").title), "");
}

TEST(Mp4TagReader, TextsCoverAndBoxSizes) {
    const std::string jpeg = "\xFF\xD8" + std::string(100, 'j');
    const std::string ilst = Mp4Box("ilst", Mp4DataItem("\xA9nam", "MP4 title") + Mp4DataItem("\xA9" "ART", "Artist") +
                                                Mp4DataItem("covr", jpeg, 13));
    // The meta box has four bytes of version and flags before its children, which is why a zero
    // string is put first. The hdlr box in front of ilst makes the reader step over a child it
    // does not need.
    const std::string moov = Mp4Box("moov", Mp4Box("udta", Mp4Box("meta", std::string(4, '\0') + Mp4Box("hdlr", std::string(25, '\0')) + ilst)));
    const std::string ftyp = Mp4Box("ftyp", std::string("M4A \0\0\0\0", 8));
    auto m4a = [&](const std::string& items) {
        return ftyp + Mp4Box("moov", Mp4Box("udta", Mp4Box("meta", std::string(4, '\0') + Mp4Box("ilst", items))));
    };
    // A large mdat with a 64-bit size in front of the moov box.
    const std::string mdat = BigEndian(1, 4) + "mdat" + BigEndian(16 + 300, 8) + std::string(300, 'a');
    RecordingSink sink;
    const TrackInfo info = Read(ftyp + mdat + moov + Id3v1Tag("ID3v1 title", "", "", "2000", "", 0, 255), u"/m/a.m4a", &sink);
    EXPECT_EQ(U8(info.title), "MP4 title");  // written before the merge
    EXPECT_EQ(U8(info.artist), "Artist");
    EXPECT_EQ(info.year, 2000);
    EXPECT_TRUE(info.HasFlag(TRACK_INFO_HAS_PICTURE));
    EXPECT_EQ(sink.pictures, std::vector<std::string>{jpeg});

    // The cover box must be from 25 bytes to below 256 KiB to reach the sink; the flag is set anyway.
    struct Case {
        // The boxes around the image add 24 bytes. An empty image thus gives a box of 24 bytes,
        // one below the limit, and one byte gives 25, which is accepted. At the upper end 262143
        // bytes still pass and 262144, exactly 256 KiB, do not.
        std::size_t imageBytes;
        bool handed;
    } cases[] = {{0, false}, {1, true}, {262143 - 24, true}, {262144 - 24, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.imageBytes);
        const std::string cover = Mp4DataItem("covr", std::string(c.imageBytes, 'i'), 13);
        RecordingSink coverSink;
        const TrackInfo covered = Read(m4a(cover), u"/m/a.m4a", &coverSink);
        EXPECT_TRUE(covered.HasFlag(TRACK_INFO_HAS_PICTURE));
        EXPECT_EQ(coverSink.pictures.size(), c.handed ? 1u : 0u);
    }

    // Not "ftyp" first: nothing. A text longer than 255 bytes is cut at a character.
    EXPECT_EQ(U8(Read(moov, u"/m/a.m4a").title), "");
    std::string longText;
    for (int i = 0; i < 100; ++i) longText += "\xE6\xAD\x8C";  // 300 bytes
    const TrackInfo cut = Read(m4a(Mp4DataItem("\xA9nam", longText)), u"/m/a.m4a");
    // Each character takes three bytes, so the 255 bytes that are kept hold exactly 85 whole
    // characters.
    EXPECT_EQ(U8(cut.title), longText.substr(0, 255));

    // The duration from the movie header, else from the track's media header (versions 0 and 1,
    // all ones unknown); track number and total from "trkn".
    auto header = [](const std::string& type, int version, std::uint32_t scale, std::uint64_t duration) {
        // Version 1 widens the two times in front of the scale and the duration behind it from 4
        // to 8 bytes each. The version is the top byte of the first field, hence the shift by 24.
        // The zeros at the end stand for fields the duration doesn't depend on.
        const std::string times = version == 1 ? std::string(16, '\0') : std::string(8, '\0');
        return Mp4Box(type, BigEndian(static_cast<std::uint64_t>(version) << 24, 4) + times + BigEndian(scale, 4) +
                                BigEndian(duration, version == 1 ? 8 : 4) + std::string(80, '\0'));
    };
    auto track = [&](const std::string& mdhd) { return Mp4Box("trak", Mp4Box("tkhd", std::string(84, '\0')) + Mp4Box("mdia", mdhd)); };
    // The six bytes written from 0x0003000C are 00 00 00 03 00 0C: two unused bytes, track 3 and
    // total 12, each in two bytes. The eight zero bytes in front are the type and locale of the
    // data box.
    const std::string trkn = Mp4Box("udta", Mp4Box("meta", std::string(4, '\0') + Mp4Box("ilst",
                                  Mp4Box("trkn", Mp4Box("data", BigEndian(0, 8) + BigEndian(0x0003000C, 6) + BigEndian(0, 2))))));
    // A duration divided by its scale gives seconds. In the first case the movie header's 1500 ms
    // win over the track's 1000 ms. In the second 4294967296 units at 1000000 per second give
    // 4294967 ms, from a count that no longer fits 32 bits. The third falls back to the track,
    // 88200 / 44100 being 2000 ms. In the last the movie header is all ones and the track's scale
    // is 0, so neither can be used.
    const struct DurationCase {
        const char* name;
        std::string moov;
        std::int32_t ms;
    } durations[] = {
        {"mvhd 0", header("mvhd", 0, 1000, 1500) + track(header("mdhd", 0, 44100, 44100)), 1500},
        {"mvhd 1", header("mvhd", 1, 1000000, 0x100000000ull), 4294967},
        {"mdhd 1 behind an empty mvhd", header("mvhd", 0, 1000, 0) + track(header("mdhd", 1, 44100, 88200)), 2000},
        {"unknown", header("mvhd", 0, 1000, 0xFFFFFFFFu) + track(header("mdhd", 0, 0, 5)), -1},
    };
    for (const DurationCase& c : durations) {
        SCOPED_TRACE(c.name);
        const TrackInfo timed = Read(ftyp + Mp4Box("moov", c.moov + trkn), u"/m/a.m4a");
        EXPECT_EQ(timed.durationMs, c.ms);
        EXPECT_EQ(timed.trackNumber, 3);
        EXPECT_EQ(timed.trackTotal, 12);
    }
}

TEST(Id3v2Extras, PictureLyricsAndGenreReferences) {
    // APIC: encoding, MIME type, picture type, description (UTF-16 here), image.
    const std::string image = "\x89PNG\r\n";
    // Encoding byte 1 means UTF-16, so the description starts with a byte order mark and ends with
    // two zero bytes, while the MIME type before it ends with one. The image can be found only by
    // honouring both.
    const std::string apic = std::string("\x01image/png\0\x03", 12) + "\xFF\xFE" + Utf16Le(u"d") + image;
    // The literal is split because "c" is a hex digit and would otherwise become part of \x03. The
    // five bytes are the UTF-8 encoding mark, the language and an empty description; the lyrics
    // handed to the sink must start after them.
    const std::string uslt = std::string("\x03" "chi" "\0", 5) + "[00:02]Line";
    const std::string body = Id3v2TextFrame(3, "TIT2", "Song") + Id3v2Frame(3, "APIC", apic) +
                             Id3v2Frame(3, "USLT", uslt) + Id3v2TextFrame(3, "TCON", "(13)");
    RecordingSink sink;
    const TrackInfo info = Read(Id3v2Tag(3, 0, body) + kAudio, u"/m/a.mp3", &sink);
    EXPECT_EQ(sink.pictures, std::vector<std::string>{image});
    EXPECT_EQ(sink.lyrics, std::vector<std::string>{"[00:02]Line"});
    EXPECT_TRUE(info.HasFlag(TRACK_INFO_HAS_PICTURE | TRACK_INFO_HAS_LYRICS));
    EXPECT_EQ(U8(info.genre), "Pop");

    // A number, bare or in brackets, is looked up in the genre table, and a name found there beats
    // the text behind it, so (17)Hard is Rock. When the number is not in the table the text behind
    // it counts, and without such text the value stays as written, as with (999) and 2024.
    struct Genre {
        const char* tcon;
        const char* genre;
    } genres[] = {{"(13)", "Pop"}, {"17", "Rock"}, {"(17)Hard", "Rock"}, {"(200)Mine", "Mine"}, {"(RX)", "Remix"}, {"Folk", "Folk"},
                  {"(999)", "(999)"}, {"2024", "2024"}};
    for (const Genre& g : genres) EXPECT_EQ(ResolveId3v2Genre(g.tcon), g.genre) << g.tcon;

    // TXXX lyrics: the flag, and the text when there is no USLT; an image-less APIC hands nothing.
    Id3v2Data data;
    Id3v2Text extra;
    // The id is four characters with no closing zero, so exactly four bytes are copied.
    std::memcpy(extra.id, "TXXX", 4);
    extra.description = "LYRICS_CHS";
    extra.text = "[00:03]Other";
    data.extras.push_back(extra);
    Id3v2Text picture;
    std::memcpy(picture.id, "APIC", 4);
    // These 14 bytes are the encoding, the MIME type with its zero, the picture type and an empty
    // description. They end where the image would start.
    picture.text = std::string("\x00image/jpeg\0\x03\0", 14);
    data.comments.push_back(picture);
    RecordingSink extraSink;
    TrackInfo record;
    // Works on frames already parsed, so the rules for lyrics and pictures are tested without the
    // byte parser. The flags say that the tag has such a frame, while the sink gets a picture only
    // when there are image bytes.
    ApplyId3v2Data(data, record, &extraSink);
    EXPECT_EQ(extraSink.lyrics, std::vector<std::string>{"[00:03]Other"});
    EXPECT_TRUE(extraSink.pictures.empty());
    EXPECT_TRUE(record.HasFlag(TRACK_INFO_HAS_PICTURE | TRACK_INFO_HAS_LYRICS));
}

TEST(VorbisComments, WholeNamesDecideTheField) {
    TrackInfo flac;
    RecordingSink sink;
    // ALBUMARTIST and TITLESORT begin with the names of real fields and come first, so a match on
    // the beginning of a name would show as a wrong album or title. Case does not matter, and a
    // comment without an equals sign changes nothing.
    for (const char* comment : {"ALBUMARTIST=Not the album", "TITLESORT=Not the title", "album=Album", "Title=Title",
                                "tracknumber=3/12", "DATE=2004-05-06", "CUESHEET=FILE \"x.flac\" WAVE", "no equals"}) {
        ApplyFlacComment(comment, flac, &sink);
    }
    EXPECT_EQ(U8(flac.album), "Album");
    EXPECT_EQ(U8(flac.title), "Title");
    EXPECT_EQ(flac.trackNumber, 3);
    EXPECT_EQ(flac.year, 2004);
    ASSERT_EQ(sink.cueSheets.size(), 1u);
    // The flag is false for a cue sheet from a FLAC comment even though the text is ASCII; the APE
    // reader reports true for such a text.
    EXPECT_EQ(sink.cueSheets[0], std::make_pair(std::string("FILE \"x.flac\" WAVE"), false));

    TrackInfo vorbis;
    for (const char* comment : {"ALBUMARTIST=Not the album", "tracknumber=3/12", "TotalTracks=12", "ALBUM=Album"}) {
        ApplyVorbisComment(comment, vorbis);
    }
    EXPECT_EQ(U8(vorbis.album), "Album");
    EXPECT_EQ(vorbis.trackNumber, 3);
    EXPECT_EQ(vorbis.trackTotal, 12);
    // A name longer than 256 bytes has no "=" where one is looked for.
    TrackInfo longName;
    ApplyVorbisComment(std::string(300, 'T') + "=x", longName);
    EXPECT_EQ(U8(longName.title), "");
}

// The calls share one sink and later one record, so each check builds on the state left by the
// calls before it.
TEST(ReadTagsCalls, NullArgumentsAndUnopenableFiles) {
    RecordingSink sink;
    auto stream = StreamOverBytes(kAudio + Lyrics3Block("words"));
    ReadTagsFromStream(*stream, u"/m/a.mp3", nullptr, &sink);  // the sink alone
    EXPECT_EQ(sink.lyrics.size(), 1u);
    // The stream still holds the lyrics, so the count staying at 1 shows that an empty path ends
    // the call before anything is handed over.
    ReadTagsFromStream(*stream, u"", nullptr, &sink);  // no path: nothing
    EXPECT_EQ(sink.lyrics.size(), 1u);

    TrackInfo untouched;
    untouched.title = u" kept ";
    // A file that cannot be opened leaves the record's values in place, but the trimming at the
    // end still runs and " kept " becomes "kept".
    ReadTags(u"/no/such/file.mp3", u"", &untouched, &sink);
    EXPECT_EQ(U8(untouched.title), "kept");  // only trimmed
    // A member of a package needs an opener.
    ReadTags(u"member.mp3", u"/some/archive.zip", &untouched, &sink);
    bool asked = false;
    ReadTags(u"member.mp3", u"/some/archive.zip", &untouched, &sink,
             [&](std::u16string_view path, std::u16string_view package) -> std::unique_ptr<InputStream> {
                 // The opener must get the member path and the package path unchanged, since
                 // together they are all it has to find the bytes.
                 asked = path == u"member.mp3" && package == u"/some/archive.zip";
                 return StreamOverBytes(kAudio + Id3v1Tag("", "From the archive", "", "", "", 0, 255));
             });
    EXPECT_TRUE(asked);
    // The record has held a title since the first call, and the archive's ID3v1 tag adds the
    // artist that was still empty.
    EXPECT_EQ(U8(untouched.artist), "From the archive");
}

}  // namespace
