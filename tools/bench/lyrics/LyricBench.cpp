// bench-lyrics [ROUNDS]: the lyric reader and the lyric lookup on generated files, in a temporary
// folder removed at the end. Prints one JSON line of medians (and the lowest and highest round)
// in milliseconds, each round timed on the wall clock:
//   load_5000_lines   LyricDocument::LoadFile of an LRC file of 5,000 time-stamped lines
//                     (UTF-8, Chinese text, the stamps out of order so that the sort works);
//   find_no_case      FindLyricFile for a track in a folder of 10,000 files whose lyric is there
//                     under another case ("t.lrc" for "t.mp3": the exact names miss, the folder
//                     is listed once and searched for the next names);
//   find_exact        the same track with its lyric named exactly "t.mp3.LRC" (no listing);
//   find_nothing      a track of the same folder that has no lyric anywhere (the whole search:
//                     the folder, the missing "LRC/" sub-folder, the lyric folder);
//   load_track        LoadLocalTrackLyric of the first track: the lookup and the load of its
//                     lyric of 5,000 lines.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/settings/DataFolders.h"
#include "core/text/TextConvert.h"
#include "library/tracks/LocalTrack.h"
#include "online/lyrics/LyricDocument.h"
#include "online/lyrics/LyricLookup.h"
#include "online/lyrics/NowPlayingLyrics.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLines = 5000;
constexpr int kFolderFiles = 10000;

bool WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string LrcText() {
    std::string text = "[ti:\xe6\xb5\x8b\xe8\xaf\x95]\n[ar:bench]\n[offset:120]\n";
    char stamp[32];
    for (int i = 0; i < kLines; ++i) {
        // Blocks of ten lines written backwards: the sort has work, but not the worst case.
        const int n = (i / 10) * 10 + (9 - i % 10);
        std::snprintf(stamp, sizeof stamp, "[%02d:%02d.%02d]", n / 6000, (n / 100) % 60, n % 100);
        text += stamp;
        text += "\xe7\xac\xac\xe4\xba\x8c\xe8\xa1\x8c line " + std::to_string(i) + "\n";
    }
    return text;
}

struct Figure {
    double median = 0, low = 0, high = 0;
};

Figure Time(int rounds, const std::function<bool()>& work, bool& ok) {
    std::vector<double> ms;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        ok = work() && ok;
        const auto end = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}

void Print(const char* name, const Figure& f, bool last) {
    std::printf("\"%s\":{\"median_ms\":%.3f,\"low_ms\":%.3f,\"high_ms\":%.3f}%s", name, f.median, f.low,
                f.high, last ? "" : ",");
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    std::string pattern = (fs::temp_directory_path() / "bench-lyrics-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::fprintf(stderr, "bench-lyrics: no temporary folder\n");
        return 1;
    }
    const fs::path root = pattern;
    const fs::path music = root / "music";
    fs::create_directories(music);
    fs::create_directories(root / "data");
    DataFolderPlaces places;
    places.appDataFolder = Utf8ToWide((root / "data").string() + "/");
    bool ok = SetupDataFolders(places);

    const std::string lrc = LrcText();
    ok = WriteFile(root / "big.lrc", lrc) && ok;
    for (int i = 0; i < kFolderFiles - 3; ++i) {
        ok = WriteFile(music / ("Track " + std::to_string(i) + (i % 2 ? ".mp3" : ".LRC")), "x") && ok;
    }
    ok = WriteFile(music / "t.mp3", "x") && ok;
    ok = WriteFile(music / "t.lrc", lrc) && ok;
    ok = WriteFile(music / "u.mp3", "x") && ok;

    LyricDocument document;
    const std::u16string big = Utf8ToWide((root / "big.lrc").string());
    const Figure load = Time(
        rounds, [&] { return document.LoadFile(big, nullptr) && document.lines.size() == kLines; }, ok);

    LocalTrack track;
    track.fileName = Utf8ToWide((music / "t.mp3").string());
    track.tags.artist = u"bench";
    track.tags.title = u"t";
    std::u16string path, package;
    const Figure noCase = Time(
        rounds, [&] { return FindLyricFile(track, path, package) && path.ends_with(u"t.lrc"); }, ok);
    const Figure loadTrack = Time(
        rounds, [&] { return LoadLocalTrackLyric(track); }, ok);

    fs::rename(music / "t.lrc", music / "t.mp3.LRC");
    const Figure exact = Time(
        rounds, [&] { return FindLyricFile(track, path, package); }, ok);

    LocalTrack none = track;
    none.fileName = Utf8ToWide((music / "u.mp3").string());
    const Figure nothing = Time(
        rounds, [&] { return !FindLyricFile(none, path, package); }, ok);

    ClearDataFolders();
    std::error_code error;
    fs::remove_all(root, error);

    std::printf("{\"rounds\":%d,\"lines\":%d,\"folder_files\":%d,", rounds, kLines, kFolderFiles);
    Print("load_5000_lines", load, false);
    Print("find_no_case", noCase, false);
    Print("find_exact", exact, false);
    Print("find_nothing", nothing, false);
    Print("load_track", loadTrack, false);
    std::printf("\"ok\":%s}\n", ok ? "true" : "false");
    return ok ? 0 : 1;
}
