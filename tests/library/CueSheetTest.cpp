/*
 * Exercises the cue parser from its smallest pieces upwards: the text of a time, the splitting of
 * a line into tokens, then whole sheets fed in as bytes. Sheet tests go through one helper that
 * wraps the bytes in a stream and expects parsing to succeed, then compare the tracks that come
 * out. The last test opens sheets by name, from registered memory, from disk and from an archive
 * through the process-wide media link, which it resets when done.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/io/MemoryFileRegistry.h"
#include "library/cue/CueMediaLink.h"
#include "library/cue/CueParser.h"
#include "tests/support/StreamOverBytes.h"

namespace {

// Expects success for whatever it is given, so empty text and garbage passed through here must
// parse as sheets without failure. Input that has to be refused needs a direct call instead. The
// sheet is returned after the stream is gone, so it must not depend on it.
CueSheet Parse(const std::string& bytes) {
    CueSheet sheet;
    auto stream = StreamOverBytes(bytes);
    EXPECT_TRUE(ParseCueSheetStream(sheet, *stream));
    return sheet;
}

// Writes the byte order mark and then each unit in the chosen order: U+4E2D becomes 4E 2D in
// big-endian and 2D 4E in little-endian.
std::string Utf16(const std::u16string& text, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t c : text) {
        const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
        // The braces build a string of exactly two characters. Parentheses would mean a count and
        // a fill character, and a C string would stop at the zero high byte of each ASCII letter.
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

}  // namespace

// A second has 75 frames, so 03:20:60 is 180000 + 20000 + 60 * 1000 / 75 = 200800 ms. The division
// drops the fraction: one frame is 13 ms, not 13.3. Missing parts count from the left, so a lone
// number is minutes.
TEST(CueTime, MinutesSecondsAndFrames) {
    const struct {
        const char16_t* text;
        // Unsigned, with the largest value as the ceiling for minutes that do not fit.
        std::uint32_t ms;
    } cases[] = {
        {u"03:20:60", 200800},      // 60 frames are 800 ms
        {u"00:00:00", 0},
        {u"00:00:74", 986},         // 74000 / 75, the fraction dropped
        {u"00:00:01", 13},
        {u"1:2:3", 62040},
        {u"12:34", 754000},         // two parts: minutes and seconds
        {u"7", 420000},             // one part: minutes
        {u"0 1:0x2:0,3", 62040},    // other characters are ignored
        {u"00:01:00:99", 1000},     // a third colon ends the text
        {u"", 0},
        {u"99999999999:00:00", 0xFFFFFFFFu},  // saturates instead of wrapping
    };
    for (const auto& c : cases) EXPECT_EQ(ParseCueTime(c.text), c.ms) << "case " << (&c - cases);
}

// A line gives at most eight tokens, and one that goes beyond yields a count of 0 rather than the
// first eight. An empty pair of quotes still counts as a token, so an empty value differs from a
// missing one. A quote opens a quoted token only at the token's start, and an unclosed one runs to
// the end of the line.
TEST(CueLine, SplitsAtSpacesOutsideQuotes) {
    const struct {
        const char16_t* line;
        std::vector<std::u16string> tokens;
    } cases[] = {
        {u"TITLE \"A song with  spaces\"", {u"TITLE", u"A song with  spaces"}},
        {u"  INDEX   01    03:20:60  ", {u"INDEX", u"01", u"03:20:60"}},
        {u"FILE \"disc one.wav\" WAVE", {u"FILE", u"disc one.wav", u"WAVE"}},
        {u"\tTRACK 01 AUDIO", {u"TRACK", u"01", u"AUDIO"}},  // tabs are trimmed, not split at
        {u"PERFORMER \"\"", {u"PERFORMER", u""}},
        {u"TITLE \"unclosed quote here", {u"TITLE", u"unclosed quote here"}},
        {u"a\"b c\"d e", {u"a\"b c\"d", u"e"}},  // a quote inside a token stays
        {u"1 2 3 4 5 6 7 8", {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8"}},
        {u"1 2 3 4 5 6 7 8 ", {}},    // a space ended the eighth token
        {u"1 2 3 4 5 6 7 8 9", {}},   // more than eight tokens
        {u"", {}},
        {u"     ", {}},
    };
    for (const auto& c : cases) {
        CueTokens tokens;
        const int count = SplitCueLine(c.line, tokens);
        // Stops before the loop if the counts differ, since the loop indexes the expected tokens
        // with the returned count. Entries of the token array past the count are not looked at.
        ASSERT_EQ(count, static_cast<int>(c.tokens.size())) << "case " << (&c - cases);
        for (int i = 0; i < count; ++i) EXPECT_EQ(tokens[static_cast<std::size_t>(i)], c.tokens[static_cast<std::size_t>(i)]);
    }
}

// An overlong token is shortened to the limit, while the line itself is still accepted with both
// tokens.
TEST(CueLine, AHugeTokenIsCut) {
    CueTokens tokens;
    const std::u16string line = u"TITLE " + std::u16string(100000, u'x');
    ASSERT_EQ(SplitCueLine(line, tokens), 2);
    EXPECT_EQ(tokens[1].size(), kMaxCueTokenUnits);
}

// A track ends at the next track's INDEX 01 if that lies in the same file, otherwise the end stays
// open as -1. Track 1 therefore ends at 200800 and not at track 2's INDEX 00 of 198000: the gap
// belongs to the track before it. PERFORMER ahead of the first TRACK is the sheet's own and fills
// in for tracks without one.
TEST(CueSheetReader, TwoFileBlocksInheritedPerformerAndRanges) {
    const CueSheet sheet = Parse(
        "REM GENRE Rock\r\n"
        "PERFORMER \"The Band\"\r\n"
        "TITLE \"Live Album\"\r\n"
        "FILE \"disc1.wav\" WAVE\r\n"
        "  TRACK 01 AUDIO\r\n"
        "    TITLE \"Opening\"\r\n"
        "    INDEX 01 00:00:00\r\n"
        "  TRACK 02 AUDIO\r\n"
        "    TITLE \"Second\"\r\n"
        "    PERFORMER \"Guest\"\r\n"
        "    INDEX 00 03:18:00\r\n"
        "    INDEX 01 03:20:60\r\n"
        "FILE \"disc2.wav\" WAVE\r\n"
        "  TRACK 03 AUDIO\r\n"
        "    INDEX 01 00:00:00\r\n"
        "  TRACK 04 AUDIO\r\n"
        "    TITLE \"Closing\"\r\n"
        "    INDEX 01 04:00:00\r\n");
    EXPECT_EQ(sheet.title, u"Live Album");
    EXPECT_EQ(sheet.performer, u"The Band");
    ASSERT_EQ(sheet.tracks.size(), 4u);
    const struct {
        std::int16_t number;
        const char16_t* file;
        const char16_t* title;
        const char16_t* performer;
        std::int32_t start, end;
        // In milliseconds; 0 stands for a track without an INDEX 00 line as well.
        std::uint32_t index00;
    } expected[] = {
        {1, u"disc1.wav", u"Opening", u"The Band", 0, 200800, 0},
        {2, u"disc1.wav", u"Second", u"Guest", 200800, -1, 198000},  // last of its file
        {3, u"disc2.wav", u"", u"The Band", 0, 240000, 0},
        {4, u"disc2.wav", u"Closing", u"The Band", 240000, -1, 0},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        const CueTrack& t = sheet.tracks[i];
        EXPECT_EQ(t.number, expected[i].number) << i;
        // Every track carries the total, so it can be filled in only once the whole sheet has been
        // read.
        EXPECT_EQ(t.total, 4) << i;
        EXPECT_EQ(t.file, expected[i].file) << i;
        // A missing title stays empty at this stage; unlike the performer, it is not taken from
        // the sheet.
        EXPECT_EQ(t.title, expected[i].title) << i;
        EXPECT_EQ(t.performer, expected[i].performer) << i;
        EXPECT_EQ(t.startMs, expected[i].start) << i;
        EXPECT_EQ(t.endMs, expected[i].end) << i;
        EXPECT_EQ(t.index00Ms, expected[i].index00) << i;
    }
}

// Sheets as rippers and players write them. Each track's audio is the file in force at its
// INDEX 01, wherever its TRACK line stands: EAC's and XLD's split files put the next FILE between
// a track's INDEX 00 (its gap, at the end of the previous file) and its INDEX 01.
TEST(CueSheetReader, SheetsAsRippersWriteThem) {
    // Only what decides playback is compared, plus the title to show that a track's lines stay
    // with it when a FILE line falls in between.
    struct Track {
        const char16_t* file;
        std::int32_t start, end;
        const char16_t* title;
    };
    // Header lines such as REM and CATALOG must not disturb what follows.
    const std::string eacHead =
        "REM GENRE Pop\r\nREM DATE 2003\r\nREM DISCID 9A0B1C0D\r\nREM COMMENT \"ExactAudioCopy v1.6\"\r\n"
        "CATALOG 0000000000000\r\nPERFORMER \"Artist\"\r\nTITLE \"Album\"\r\n";
    // In the first case 00:00:33 is 440 ms, so track 1 starts there and the audio before it
    // belongs to no track. With gaps appended, track 2's TRACK line stands under the first file
    // but its INDEX 01 under the second, so it plays the second from 0 and track 1 keeps an open
    // end. PREGAP does not shift a start. A file that holds only an INDEX 00, like "00.
    // (HTOA).flac", is played by no track.
    const struct Case {
        const char* name;
        std::string sheet;
        std::vector<Track> tracks;
    } cases[] = {
        {"EAC single file, hidden track and gaps", eacHead +
             "FILE \"Range.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    TITLE \"Song 1\"\r\n    ISRC USABC0300001\r\n"
             "    INDEX 00 00:00:00\r\n    INDEX 01 00:00:33\r\n  TRACK 02 AUDIO\r\n    TITLE \"Song 2\"\r\n"
             "    FLAGS DCP\r\n    INDEX 00 04:08:50\r\n    INDEX 01 04:10:50\r\n  TRACK 03 AUDIO\r\n"
             "    TITLE \"Song 3\"\r\n    INDEX 01 08:00:00\r\n",
         {{u"Range.wav", 440, 250666, u"Song 1"}, {u"Range.wav", 250666, 480000, u"Song 2"},
          {u"Range.wav", 480000, -1, u"Song 3"}}},
        {"EAC multiple files, gaps appended to the previous (noncompliant)", eacHead +
             "FILE \"01 - Song 1.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    TITLE \"Song 1\"\r\n    INDEX 01 00:00:00\r\n"
             "  TRACK 02 AUDIO\r\n    TITLE \"Song 2\"\r\n    INDEX 00 04:10:50\r\n"
             "FILE \"02 - Song 2.wav\" WAVE\r\n    INDEX 01 00:00:00\r\n  TRACK 03 AUDIO\r\n    TITLE \"Song 3\"\r\n"
             "    INDEX 00 03:30:00\r\nFILE \"03 - Song 3.wav\" WAVE\r\n    INDEX 01 00:00:00\r\n",
         {{u"01 - Song 1.wav", 0, -1, u"Song 1"}, {u"02 - Song 2.wav", 0, -1, u"Song 2"},
          {u"03 - Song 3.wav", 0, -1, u"Song 3"}}},
        {"EAC multiple files, gaps prepended (corrected)", eacHead +
             "FILE \"01 - Song 1.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    TITLE \"Song 1\"\r\n    INDEX 01 00:00:00\r\n"
             "FILE \"02 - Song 2.wav\" WAVE\r\n  TRACK 02 AUDIO\r\n    TITLE \"Song 2\"\r\n    INDEX 00 00:00:00\r\n"
             "    INDEX 01 00:02:00\r\n",
         {{u"01 - Song 1.wav", 0, -1, u"Song 1"}, {u"02 - Song 2.wav", 2000, -1, u"Song 2"}}},
        {"EAC multiple files, left-out gaps", eacHead +
             "FILE \"01 - Song 1.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    TITLE \"Song 1\"\r\n    INDEX 01 00:00:00\r\n"
             "FILE \"02 - Song 2.wav\" WAVE\r\n  TRACK 02 AUDIO\r\n    TITLE \"Song 2\"\r\n    PREGAP 00:02:00\r\n"
             "    INDEX 01 00:00:00\r\n",
         {{u"01 - Song 1.wav", 0, -1, u"Song 1"}, {u"02 - Song 2.wav", 0, -1, u"Song 2"}}},
        {"XLD single file",
         "REM DISCID 9A0B1C0D\nREM COMMENT \"XLD 20230627\"\nPERFORMER \"Artist\"\nTITLE \"Album\"\n"
         "FILE \"Album.flac\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"Song 1\"\n    INDEX 01 00:00:00\n"
         "  TRACK 02 AUDIO\n    TITLE \"Song 2\"\n    INDEX 00 03:58:20\n    INDEX 01 04:00:00\n",
         {{u"Album.flac", 0, 240000, u"Song 1"}, {u"Album.flac", 240000, -1, u"Song 2"}}},
        {"XLD split files",
         "PERFORMER \"Artist\"\nTITLE \"Album\"\nFILE \"01 Song 1.flac\" WAVE\n  TRACK 01 AUDIO\n"
         "    TITLE \"Song 1\"\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    TITLE \"Song 2\"\n"
         "    INDEX 00 03:58:20\nFILE \"02 Song 2.flac\" WAVE\n    INDEX 01 00:00:00\n",
         {{u"01 Song 1.flac", 0, -1, u"Song 1"}, {u"02 Song 2.flac", 0, -1, u"Song 2"}}},
        {"foobar2000",
         "REM GENRE \"Pop\"\nREM DATE 2003\nREM COMMENT \"foobar2000\"\nREM REPLAYGAIN_ALBUM_GAIN -6.50 dB\n"
         "PERFORMER \"Artist\"\nTITLE \"Album\"\nFILE \"Artist - Album.flac\" WAVE\n  TRACK 01 AUDIO\n"
         "    TITLE \"Song 1\"\n    REM REPLAYGAIN_TRACK_GAIN -6.00 dB\n    INDEX 01 00:00:00\n"
         "  TRACK 02 AUDIO\n    TITLE \"Song 2\"\n    INDEX 01 04:10:50\n",
         {{u"Artist - Album.flac", 0, 250666, u"Song 1"}, {u"Artist - Album.flac", 250666, -1, u"Song 2"}}},
        {"cdrdao toc2cue", "FILE \"data.wav\" WAVE\n\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n\nTRACK 02 AUDIO\n"
                           "PREGAP 00:02:00\nINDEX 01 04:10:50\n",
         {{u"data.wav", 0, 250666, u""}, {u"data.wav", 250666, -1, u""}}},
        {"CUETools, gaps appended and a hidden first track",
         "REM COMMENT \"CUETools generated dummy CUE sheet\"\nPERFORMER \"Artist\"\nTITLE \"Album\"\n"
         "FILE \"00. (HTOA).flac\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"Song 1\"\n    INDEX 00 00:00:00\n"
         "FILE \"01. Song 1.flac\" WAVE\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    TITLE \"Song 2\"\n"
         "    INDEX 00 04:08:00\nFILE \"02. Song 2.flac\" WAVE\n    INDEX 01 00:00:00\n",
         {{u"01. Song 1.flac", 0, -1, u"Song 1"}, {u"02. Song 2.flac", 0, -1, u"Song 2"}}},
    };
    for (const Case& c : cases) {
        // Names the ripper's case in any failure, as the track index alone would not tell which
        // sheet it was.
        SCOPED_TRACE(c.name);
        const CueSheet sheet = Parse(c.sheet);
        ASSERT_EQ(sheet.tracks.size(), c.tracks.size());
        for (std::size_t i = 0; i < c.tracks.size(); ++i) {
            EXPECT_EQ(sheet.tracks[i].file, c.tracks[i].file) << i;
            EXPECT_EQ(sheet.tracks[i].startMs, c.tracks[i].start) << i;
            EXPECT_EQ(sheet.tracks[i].endMs, c.tracks[i].end) << i;
            EXPECT_EQ(sheet.tracks[i].title, c.tracks[i].title) << i;
        }
    }
}

// The total is the highest number, 5, although two tracks exist and the last one is number 2. The
// second track has no INDEX 01, so its start stays 0 and becomes the first track's end, below that
// track's start of 1000. Code that uses the ranges cannot assume that the end follows the start.
TEST(CueSheetReader, KeywordsWithoutCaseAndOddSheets) {
    // Lower-case keywords, a total from the highest number, a sheet without tracks.
    CueSheet sheet = Parse("file a.flac wave\ntrack 5 audio\nindex 01 00:01:00\ntrack 2 audio\n");
    ASSERT_EQ(sheet.tracks.size(), 2u);
    EXPECT_EQ(sheet.tracks[0].number, 5);
    EXPECT_EQ(sheet.tracks[1].total, 5);
    EXPECT_EQ(sheet.tracks[0].endMs, 0) << "ends at the next track's INDEX 01, even when that is 0";
    EXPECT_TRUE(Parse("TITLE \"Nothing\"\n").tracks.empty());
    EXPECT_TRUE(Parse("").tracks.empty());
    // A track before any FILE has no file; binary garbage gives nothing and no crash.
    sheet = Parse("TRACK 01 AUDIO\nINDEX 01 00:00:00\n");
    // The track is kept with an empty file name instead of being dropped, so finding its audio is
    // left to the caller.
    ASSERT_EQ(sheet.tracks.size(), 1u);
    EXPECT_TRUE(sheet.tracks[0].file.empty());
    std::string garbage;
    // Since 131 is odd, the sequence runs through all 256 byte values before it repeats, zeros and
    // line breaks included, and is the same on every run.
    for (int i = 0; i < 5000; ++i) garbage.push_back(static_cast<char>((i * 131) & 0xFF));
    Parse(garbage);
}

// Sends more TRACK lines than the cap allows. The sheet still parses and keeps the first tracks;
// the late TITLE would land on the last kept track if lines were still being applied.
TEST(CueSheetReader, TrackCountIsCapped) {
    std::string text = "FILE a.wav WAVE\n";
    // The remainder keeps the numbers to two digits, so it is the count of tracks that reaches a
    // limit and not their numbers.
    for (int i = 0; i < 3000; ++i) text += "TRACK " + std::to_string(i % 100) + " AUDIO\n";
    text += "TITLE \"Late\"\n";
    const CueSheet sheet = Parse(text);
    ASSERT_EQ(sheet.tracks.size(), static_cast<std::size_t>(kMaxCueTracks));
    EXPECT_TRUE(sheet.tracks.back().title.empty()) << "lines past the cap change nothing";
}

// One byte over the limit is enough for refusal. The stale title shows that the sheet is cleared
// even when parsing fails, so a reused object does not keep old data.
TEST(CueSheetReader, OversizedSheetIsRefused) {
    CueSheet sheet;
    sheet.title = u"stale";
    // The string is a temporary that is gone before the parser reads, so the stream has to hold
    // the bytes itself.
    auto stream = StreamOverBytes(std::string(static_cast<std::size_t>(kMaxCueSheetBytes) + 1, 'A'));
    EXPECT_FALSE(ParseCueSheetStream(sheet, *stream));
    EXPECT_TRUE(sheet.title.empty());
}

// Every form must give the same title. A byte order mark settles the encoding; without one, the
// text is taken as UTF-8 if it is valid. D6 D0 is not: D6 opens a two-byte sequence, and D0 cannot
// continue it.
TEST(CueSheetReader, Encodings) {
    const std::u16string title = u"中文标题";
    const std::string sheetUtf8 = "TITLE \"\xE4\xB8\xAD\xE6\x96\x87\xE6\xA0\x87\xE9\xA2\x98\"\nFILE a.wav WAVE\nTRACK 01 AUDIO\n";
    const std::u16string sheetWide = u"TITLE \"中文标题\"\r\nFILE a.wav WAVE\r\nTRACK 01 AUDIO\r\n";
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"UTF-8 without mark", sheetUtf8},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + sheetUtf8},
        {"UTF-16LE", Utf16(sheetWide, false)},
        {"UTF-16BE", Utf16(sheetWide, true)},
        // GBK / GB18030 bytes of the same title: not UTF-8, so the legacy code page.
        {"GB18030", "TITLE \"\xD6\xD0\xCE\xC4\xB1\xEA\xCC\xE2\"\nFILE a.wav WAVE\nTRACK 01 AUDIO\n"},
    };
    for (const auto& c : cases) {
        const CueSheet sheet = Parse(c.bytes);
        EXPECT_EQ(sheet.title, title) << c.name;
        ASSERT_EQ(sheet.tracks.size(), 1u) << c.name;
        // Checks a line after the title as well, so line breaks and plain letters must have been
        // decoded in each encoding too.
        EXPECT_EQ(sheet.tracks[0].file, u"a.wav") << c.name;
    }
}

// The same sheet object is used throughout, so each successful parse has to replace the title left
// by the one before. The bytes are static and stay valid while they are registered.
TEST(CueSheetReader, OpensMemoryFilesPlainFilesAndMembers) {
    static const std::string bytes = "TITLE X\nFILE a.wav WAVE\nTRACK 01 AUDIO\n";
    CueSheet sheet;
    EXPECT_FALSE(ParseCueSheet(sheet, u"", u""));
    EXPECT_FALSE(ParseCueSheet(sheet, u"/no/such/sheet.cue", u""));

    // A registered memory file is read even with a package (an embedded sheet of a member).
    ASSERT_TRUE(RegisterMemoryFile(u"cue-test-memory", bytes.data(), static_cast<std::int64_t>(bytes.size())));
    // The archive named here does not exist; success shows that the registered name is looked up
    // first and the package is not opened.
    EXPECT_TRUE(ParseCueSheet(sheet, u"cue-test-memory", u"/some/archive.zip"));
    EXPECT_EQ(sheet.title, u"X");
    UnregisterMemoryFile(u"cue-test-memory");

    // Members come through the link; without it nothing opens.
    SetCueMediaLink(CueMediaLink());
    // Starts from an empty link, so a member cannot be opened and the call returns false instead
    // of using an unset function.
    EXPECT_FALSE(ParseCueSheet(sheet, u"disc/a.cue", u"/x.zip"));
    CueMediaLink link;
    // Answers for exactly one member and hands the stream's ownership to the parser. A null stream
    // means there is no such member, which the "disc/b.cue" call below turns into a plain false.
    link.openMember = [](std::u16string_view package, std::u16string_view member) -> std::unique_ptr<InputStream> {
        if (package != u"/x.zip" || member != u"disc/a.cue") return nullptr;
        return StreamOverBytes("TITLE Member\nFILE a.wav WAVE\nTRACK 01 AUDIO\n");
    };
    SetCueMediaLink(link);
    EXPECT_TRUE(ParseCueSheet(sheet, u"disc/a.cue", u"/x.zip"));
    EXPECT_EQ(sheet.title, u"Member");
    EXPECT_FALSE(ParseCueSheet(sheet, u"disc/b.cue", u"/x.zip"));
    SetCueMediaLink(CueMediaLink());
}
