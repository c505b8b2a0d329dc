#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/text/TextConvert.h"
#include "engine/decoders/CodecType.h"
#include "library/cue/CueMediaLink.h"
#include "library/filling/AddFilesFilter.h"
#include "library/filling/ListFilling.h"
#include "library/playlists/PlaylistImport.h"
#include "tests/library/FillingFixture.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"
#include "tests/support/ZipWriter.h"

// What the add-files picker offers, what the list filling adds and what the player opens agree:
// a file of each audio type the picker's first choice offers, written by the real encoders under
// that extension, is added alone, from a folder and from a ZIP, and opens as the player opens it,
// with its length.

namespace {

namespace fs = std::filesystem;

struct Maker {
    const char* extension;
    // An ffmpeg output format and codec, or another encoder ({in} and {out} replaced), or a
    // shared fixture that no tool here writes.
    std::vector<std::string> command;
    const char* fixture = nullptr;
};

std::vector<std::string> Ffmpeg(const std::string& codecAndFormat) {
    std::vector<std::string> args = {"/usr/bin/ffmpeg", "-v", "error", "-y", "-i", "{in}"};
    std::size_t start = 0;
    for (std::size_t space; (space = codecAndFormat.find(' ', start)) != std::string::npos;
         start = space + 1) {
        args.push_back(codecAndFormat.substr(start, space - start));
    }
    args.push_back(codecAndFormat.substr(start));
    args.push_back("{out}");
    return args;
}

// Every audio extension of the picker's first choice. MP1 is written as layer II (no tool here
// writes layer I); the MPEG decoder takes both under any of the MPEG names.
const std::vector<Maker>& Makers() {
    static const std::vector<Maker> makers = {
        {"aa", Ffmpeg("-c:a aac -f adts")},
        {"aac", Ffmpeg("-c:a aac -f adts")},
        {"ac3", Ffmpeg("-c:a ac3 -f ac3")},
        {"dts", Ffmpeg("-c:a dca -strict -2 -f dts")},
        {"flac", {"/usr/bin/flac", "-s", "-f", "-o", "{out}", "{in}"}},
        {"mp4", Ffmpeg("-c:a aac -f mp4")},
        {"m4a", Ffmpeg("-c:a aac -f mp4")},
        {"ape", {}, "third-party/taglib/mac-399.ape"},
        {"mac", {}, "third-party/taglib/mac-399.ape"},
        {"mpc", {"/usr/bin/mpcenc", "--silent", "{in}", "{out}"}},
        {"mp+", {"/usr/bin/mpcenc", "--silent", "{in}", "{out}"}},
        {"ogg", {"/usr/bin/oggenc", "-Q", "{in}", "-o", "{out}"}},
        {"tak", {}, "third-party/mutagen/has-tags.tak"},
        {"tta", Ffmpeg("-c:a tta -f tta")},
        {"wv", {"/usr/bin/wavpack", "-q", "-y", "{in}", "-o", "{out}"}},
        {"asf", Ffmpeg("-c:a wmav2 -f asf")},
        {"wma", Ffmpeg("-c:a wmav2 -f asf")},
        {"mp1", Ffmpeg("-c:a mp2 -f mp2")},
        {"mp2", Ffmpeg("-c:a mp2 -f mp2")},
        {"mp3", {"/usr/bin/lame", "--quiet", "{in}", "{out}"}},
        {"mpa", Ffmpeg("-c:a mp2 -f mp2")},
        {"mp3pro", {"/usr/bin/lame", "--quiet", "{in}", "{out}"}},
        {"wav", {"/usr/bin/cp", "{in}", "{out}"}},
        {"au", Ffmpeg("-f au")},
        {"snd", Ffmpeg("-f au")},
        {"aif", Ffmpeg("-f aiff")},
        {"aifc", Ffmpeg("-c:a pcm_s16le -f aiff")},
        {"aiff", Ffmpeg("-f aiff")},
    };
    return makers;
}

// The extensions of a choice's patterns ("*.mp3;*.wav" gives mp3 and wav); "*.*" gives "*".
std::vector<std::string> Extensions(std::u16string_view patterns) {
    std::vector<std::string> out;
    const std::string text = WideToUtf8(patterns);
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(';', start);
        const std::string pattern =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        EXPECT_EQ(pattern.rfind("*.", 0), 0u) << pattern;
        out.push_back(pattern.substr(2));
        if (end == std::string::npos) return out;
        start = end + 1;
    }
}

std::string Upper(std::string text) {
    for (char& c : text) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return text;
}

std::u16string Named(const std::string& extension) { return Utf8ToWide("x." + extension); }

TEST(OfferedTypes, EveryChoiceOfThePickerIsOneTheListFillingTakes) {
    std::set<std::string> all;
    for (const std::string& e : Extensions(kAddFilesFilter.front().patterns)) all.insert(e);
    std::set<std::string> made;
    for (const Maker& m : Makers()) made.insert(m.extension);
    for (const std::string& e : all) {
        SCOPED_TRACE(e);
        const std::u16string name = Named(e);
        if (IsArchivePath(name) || IsPlaylistExtension(name)) continue;
        EXPECT_TRUE(IsPlayableExtension(name));
        EXPECT_TRUE(IsPlayableExtension(Named(Upper(e))));
        EXPECT_TRUE(made.count(e)) << "no file of this type is tried below";
    }
    for (const Maker& m : Makers()) EXPECT_TRUE(all.count(m.extension)) << m.extension;
    // Each further choice is a part of the first, but for sheets (added as their tracks) and the
    // choice of every file.
    for (std::size_t i = 1; i < kAddFilesFilter.size(); ++i) {
        for (const std::string& e : Extensions(kAddFilesFilter[i].patterns)) {
            if (e == "cue" || e == "*") continue;
            EXPECT_TRUE(all.count(e)) << WideToUtf8(kAddFilesFilter[i].description) << ": " << e;
        }
    }
    EXPECT_FALSE(IsPlayableExtension(u"x.cue"));
    EXPECT_FALSE(IsPlayableExtension(u"x.txt"));
    EXPECT_FALSE(IsPlayableExtension(u"x.ac"));
    EXPECT_FALSE(IsPlayableExtension(u"ac3"));
    EXPECT_TRUE(IsPlayableExtension(u"http://host/a.ac3?key=1"));
}

class OfferedTypesFilling : public FillingTest {};

TEST_F(OfferedTypesFilling, AFileOfEveryOfferedAudioTypeIsAddedAndOpensWithItsLength) {
    const std::string wav = WriteWav("source.wav", 1000);
    std::vector<ZipMemberSpec> members;
    std::map<std::string, std::int64_t> durations;
    for (const Maker& m : Makers()) {
        SCOPED_TRACE(m.extension);
        const std::string file = Path(std::string("one/x.") + m.extension);
        fs::create_directories(fs::path(file).parent_path());
        if (m.fixture) {
            fs::copy_file(FixturePath(m.fixture), file, fs::copy_options::overwrite_existing);
        } else {
            std::vector<std::string> args = m.command;
            for (std::string& a : args) a = a == "{in}" ? wav : a == "{out}" ? file : a;
            ASSERT_TRUE(RunToolChecked(args));
        }
        const std::u16string path = Utf8ToWide(file);
        auto list = std::make_shared<LocalList>();
        EXPECT_EQ(AddPathToList(*list, path, true), 0);
        std::int64_t ms = -1;
        EXPECT_TRUE(CueProbeDurationMs(path, u"", ms)) << "the player's open refuses it";
        durations[m.extension] = ms;
        if (!m.fixture) EXPECT_NEAR(ms, 1000, 120);

        const std::string upper = Path(std::string("tree/x-") + m.extension + "." + Upper(m.extension));
        fs::create_directories(fs::path(upper).parent_path());
        fs::copy_file(file, upper);
        members.push_back({std::string("in/x.") + m.extension, ReadWholeFile(file), false});
    }

    auto folder = std::make_shared<LocalList>();
    AddFolder(*folder, PathW("tree"), false);
    EXPECT_EQ(folder->Snapshot().size(), Makers().size()) << "a folder add takes what a file add takes";

    const std::string zip = Write("all.zip", MakeZip(members));
    auto archived = std::make_shared<LocalList>();
    EXPECT_GE(AddPathToList(*archived, Utf8ToWide(zip), true), 0);
    const std::vector<LocalTrack> entries = archived->Snapshot();
    EXPECT_EQ(entries.size(), Makers().size()) << "a ZIP's members are taken alike";
    if (entries.empty()) return;
    std::int64_t ms = -1;
    EXPECT_TRUE(CueProbeDurationMs(entries.front().fileName, entries.front().package, ms));
    EXPECT_EQ(ms, durations["aa"]);
}

}  // namespace
