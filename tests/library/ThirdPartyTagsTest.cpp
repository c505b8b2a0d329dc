// The tags of every third-party sample, read as mutagen reads them (tests/library/mutagen_tags.py
// puts mutagen's readings together in the player's merge order), and every damaged sample read
// without a crash, a hang or a large allocation.
#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "core/text/TextConvert.h"
#include "library/tags/ReadTags.h"
#include "library/tags/TrackInfo.h"
#include "tests/library/TagBytes.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Fixtures.h"

namespace fs = std::filesystem;

namespace {

// Where the player reads a sample differently from mutagen, on purpose: the fields with the
// player's value.
struct Difference {
    // The path below the third-party folder with forward slashes, compared as a whole with the
    // sample's relative name. An entry whose name matches no sample has no effect and raises no
    // error.
    const char* file;
    // Expected texts by field name, in the form FieldText produces. Fields not listed here are
    // still compared with mutagen's reading.
    std::map<std::string, std::string> fields;
    // Printed when the comparison fails, so the reason for the deviation appears beside the
    // values.
    const char* why;
};

// A sample should have one entry at most: the search keeps the last match, so a second entry would
// hide the fields of the first. A value here is compared exactly, and that includes duration_ms,
// which otherwise has a tolerance.
const Difference kDifferences[] = {
    {"mutagen/52-too-short-block-size.flac", {{"title", ""}, {"artist", ""}, {"album", ""}, {"genre", ""}, {"year", "0"}, {"track_number", "0"}},
     "the comment block is shorter than its comments: libFLAC keeps to the block"},
    {"taglib/lowercase-fields.ogg", {{"title", ""}, {"artist", ""}, {"duration_ms", "-1"}},
     "a page checksum is wrong: libogg refuses the page that holds the comments"},
    {"taglib/compressed_id3_frame.mp3", {{"title", "Braveheart Theme (Techno remix"}, {"artist", "Moby"}, {"album", "<Undefined>"}, {"genre", "Techno-Dance"}},
     "the tag claims more than the file holds: mutagen refuses it, the player keeps the whole frames"},
    {"taglib/excessive_alloc.mp3", {{"title", "Bush"}, {"artist", "Rihanna"}, {"album", "Music\xEF\xBF\xBDof the Sun"}, {"genre", "Reggae"}, {"comment", "www.torrentazos.com"}, {"year", "2005"}, {"track_number", "10"}},
     "the tag claims more than the file holds: mutagen refuses it, the player keeps the whole frames"},
    {"taglib/extended-header.mp3", {{"title", "Druids"}, {"artist", "Excelsis"}, {"album", "Vo Chrieger U Drache"}, {"genre", "Folk/Power Metal"}, {"year", "2013"}, {"track_number", "3"}},
     "mutagen refuses the extended header with a CRC; the player steps over it"},
    {"taglib/duplicate_id3v2.mp3", {{"genre", "Punk"}, {"year", "1991"}, {"track_number", "7"}},
     "the player reads every tag in front of the audio, mutagen the first one"},
    {"taglib/no_length.wv", {{"duration_ms", "-1"}},
     "the block headers give no sample count: mutagen counts to the last block, the player leaves it to the duration refresh"},
    {"mutagen/bad-POPM-frame.mp3", {{"duration_ms", "-1"}}, "no MPEG frame where the tag says the audio starts"},
    {"mutagen/bad-xing.mp3", {{"duration_ms", "251"}}, "a Xing header of 0 frames: the decoding library estimates from the size"},
    {"mutagen/vbri.mp3", {{"duration_ms", "359"}}, "the decoding library reads no VBRI header and estimates from the (cut) file's size"},
    {"taglib/rare_frames.mp3", {{"duration_ms", "359"}}, "as vbri.mp3"},
};

// Any key without a line of its own falls through to the duration. A new key added to the
// comparison loop therefore needs a line here, or the duration would be compared under its name.
std::string FieldText(const TrackInfo& info, const std::string& key) {
    if (key == "title") return WideToUtf8(info.title);
    if (key == "artist") return WideToUtf8(info.artist);
    if (key == "album") return WideToUtf8(info.album);
    if (key == "genre") return WideToUtf8(info.genre);
    if (key == "comment") return WideToUtf8(info.comment);
    if (key == "year") return std::to_string(info.year);
    if (key == "track_number") return std::to_string(info.trackNumber);
    if (key == "total_tracks") return std::to_string(info.trackTotal);
    return std::to_string(info.durationMs);
}

// Brings mutagen's value into the form of FieldText. A null becomes an empty text, which fits the
// string fields; a missing number has to arrive as 0, because FieldText gives "0" for it and not
// "".
std::string ReferenceText(const Json::Value& value) {
    if (value.isString()) return value.asString();
    if (value.isNull()) return "";
    return std::to_string(value.asInt64());
}

// On Linux ru_maxrss is the peak in KiB since the process started and does not fall when memory is
// freed. The difference of two calls is thus the growth of the peak, which also catches a large
// block that was released again.
long MaxResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One run of the Python script reads all the samples first, and then the player's readers go
// through the same list. Each field must equal the entry in kDifferences if there is one, else
// mutagen's value.
TEST(ThirdPartyTags, EverySampleReadsAsMutagenReadsIt) {
    const fs::path root = fs::path(FixturePath("third-party"));
    ASSERT_TRUE(fs::is_directory(root)) << root;
    std::vector<std::string> files;
    for (const char* folder : {"mutagen", "taglib"}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(root / folder)) {
            const std::string name = entry.path().filename().string();
            // rfind with position 0 tests whether the name begins with COPYING, which leaves the
            // licence texts out of the samples.
            if (entry.is_regular_file() && name.rfind("COPYING", 0) != 0) files.push_back(entry.path().string());
        }
    }
    // A directory is listed in no fixed order; sorting gives each run the same sequence of files.
    std::sort(files.begin(), files.end());
    // Without a lower bound the test would pass on an empty or half-copied sample folder.
    ASSERT_GT(files.size(), 80u);

    ChildProcess::Options options;
    options.args = {"/usr/bin/python3", std::string(KELVARO_SOURCE_DIR) + "/tests/library/mutagen_tags.py"};
    options.args.insert(options.args.end(), files.begin(), files.end());
    ChildProcess mutagen(options);
    ASSERT_TRUE(mutagen.started());
    ASSERT_EQ(mutagen.Wait(120000), 0) << mutagen.Stderr();
    std::map<std::string, Json::Value> reference;
    // The script prints one JSON object per line. Its "path" is the argument it was given, so the
    // results can be looked up by the same string further down.
    std::istringstream lines(mutagen.Stdout());
    for (std::string line; std::getline(lines, line);) {
        Json::Value value;
        ASSERT_TRUE(Json::Reader().parse(line, value)) << line;
        reference[value["path"].asString()] = value;
    }
    // Catches samples that are missing from the output or reported twice. Looking up a missing
    // path with the map's brackets would quietly create an empty value.
    ASSERT_EQ(reference.size(), files.size());

    // Measured after the script's output has been parsed, so the memory taken by the reference is
    // not counted against the readers.
    const long residentBefore = MaxResidentKb();
    for (const std::string& file : files) {
        const std::string name = fs::relative(file, root).string();
        SCOPED_TRACE(name);
        RecordingSink sink;
        TrackInfo info;
        // A sink is passed although its contents are not checked here, so that pictures, lyrics
        // and cue sheets of damaged samples are extracted too.
        ReadTags(Utf8ToWide(file), u"", &info, &sink);

        const Json::Value& expected = reference[file];
        ASSERT_FALSE(expected.isMember("error")) << expected["error"].asString();
        const Difference* difference = nullptr;
        for (const Difference& d : kDifferences) {
            if (name == d.file) difference = &d;
        }
        for (const char* key : {"title", "artist", "album", "genre", "comment", "year", "track_number",
                                "total_tracks", "duration_ms"}) {
            SCOPED_TRACE(key);
            // The table goes before the null check and the tolerance below, so a listed duration
            // such as -1 must be met exactly.
            if (difference && difference->fields.count(key)) {
                EXPECT_EQ(FieldText(info, key), difference->fields.at(key)) << difference->why;
            } else if (std::string(key) == "duration_ms") {
                // The decoding library and mutagen estimate MPEG lengths each their own way.
                if (expected[key].isNull()) continue;
                const double want = expected[key].asDouble();
                // The larger of 60 ms and 2 percent is allowed. Up to 3000 ms the fixed part
                // decides; a length of 200000 ms may be off by 4000.
                EXPECT_NEAR(info.durationMs, want, std::max(60.0, want * 0.02));
            } else {
                EXPECT_EQ(FieldText(info, key), ReferenceText(expected[key]));
            }
        }
    }
    // No sample, damaged or not, makes the readers take much memory.
    EXPECT_LT(MaxResidentKb() - residentBefore, 128 * 1024);
}

TEST(ThirdPartyTags, ExtrasOfTheSamples) {
    const fs::path root = fs::path(FixturePath("third-party"));
    struct Case {
        const char* file;
        // Compared for equality below, so a flag too many fails as well as a missing one.
        std::uint32_t flags;
        std::size_t pictureBytes;  // 0: none handed
    } cases[] = {
        {"taglib/has-tags.m4a", TRACK_INFO_HAS_PICTURE, 79},
        {"taglib/duplicate_id3v2.mp3", TRACK_INFO_HAS_PICTURE, 2127},
        {"mutagen/issue_29.wma", TRACK_INFO_HAS_LYRICS, 0},
        {"taglib/mac-399.ape", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        RecordingSink sink;
        TrackInfo info;
        ReadTags(Utf8ToWide((root / c.file).string()), u"", &info, &sink);
        EXPECT_EQ(info.flags, c.flags);
        if (c.pictureBytes) {
            // Must stop the test if it fails, as the next line reads the first element. For
            // duplicate_id3v2.mp3 it also shows that several tags in front of the audio hand over
            // a single picture.
            ASSERT_EQ(sink.pictures.size(), 1u);
            EXPECT_EQ(sink.pictures[0].size(), c.pictureBytes);
        } else {
            EXPECT_TRUE(sink.pictures.empty());
        }
    }
}

}  // namespace
