// bench-fill [FILES...] [--sheet] [--alone]: filling a local list with many files of one folder, the
// ways a user adds them: the folder itself, an extended M3U that names every file, and the names one
// by one as the add-files dialog and a drop hand them over (one request). For comparison, "alone" is
// each name added as a request of its own, the companion sheet looked for without what the request
// knows (what every path of a playlist, a drop or the dialog cost before: one listing of the folder
// per file); it is measured once, and above 3,000 files only with --alone (10,000 take a minute).
// For each count of files (1,000, 3,000 and 10,000 by default) a temporary folder of that many
// short WAV files is made and removed at the end; with --sheet it also holds one CUE sheet, beside
// none of the files. Prints one JSON line per count with milliseconds (the lower of two rounds) and
// the entries each way gave.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/startup/LibraryLinks.h"
#include "core/services/ServiceState.h"
#include "core/text/TextConvert.h"
#include "library/filling/ListFilling.h"
#include "library/lists/LocalList.h"
#include "tools/bench/support/BenchTiming.h"

namespace {

namespace fs = std::filesystem;

// A WAV of 441 frames (10 ms) of silence, 44.1 kHz 16-bit stereo.
std::string SmallWav() {
    const std::uint32_t data = 441 * 4;
    std::string wav;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        wav.push_back(static_cast<char>(v));
        wav.push_back(static_cast<char>(v >> 8));
    };
    wav += "RIFF";
    u32(36 + data);
    wav += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(2);
    u32(44100);
    u32(44100 * 4);
    u16(4);
    u16(16);
    wav += "data";
    u32(data);
    wav.append(data, '\0');
    return wav;
}

struct Way {
    double ms = 0;
    int entries = 0;
};

// The lowest of `rounds` rounds, each into an empty list.
Way Measure(const std::function<void(LocalList&)>& fill, int rounds = 2) {
    Way best;
    for (int round = 0; round < rounds; ++round) {
        LocalList list;
        const double ms = TimeMs([&] { fill(list); });
        if (round == 0 || ms < best.ms) best = {ms, list.Size()};
    }
    return best;
}

void Print(const char* name, const Way& way, bool last) {
    if (way.entries < 0) {
        std::printf("\"%s\": null%s", name, last ? "" : ", ");
        return;
    }
    std::printf("\"%s\": {\"ms\": %.1f, \"entries\": %d}%s", name, way.ms, way.entries, last ? "" : ", ");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    bool sheet = false, everyAlone = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sheet") == 0) {
            sheet = true;
        } else if (std::strcmp(argv[i], "--alone") == 0) {
            everyAlone = true;
        } else {
            counts.push_back(std::max(1, std::atoi(argv[i])));
        }
    }
    if (counts.empty()) counts = {1000, 3000, 10000};
    SetServicesRunning(true);
    LinkLibraryToMedia();

    const fs::path root = fs::temp_directory_path() / ("kelvaro-fill-bench-" + std::to_string(::getpid()));
    const std::string wav = SmallWav();
    bool whole = true;
    for (const int count : counts) {
        const fs::path folder = root / std::to_string(count);
        fs::create_directories(folder);
        std::vector<std::u16string> names;
        std::string m3u = "#EXTM3U\n";
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "track%05d.wav", i);
            std::ofstream(folder / name, std::ios::binary) << wav;
            names.push_back(Utf8ToWide((folder / name).string()));
            m3u += "#EXTINF:0,track\n" + std::string(name) + "\n";
        }
        if (sheet) {
            std::ofstream(folder / "Album.cue")
                << "FILE \"Album.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n";
        }
        const fs::path playlist = root / ("list" + std::to_string(count) + ".m3u");
        std::string text;
        for (std::size_t at = 0, next; at < m3u.size(); at = next + 1) {
            next = m3u.find('\n', at);
            const std::string line = m3u.substr(at, next - at);
            text += (line.starts_with("track") ? (folder / line).string() : line) + "\n";
        }
        std::ofstream(playlist, std::ios::binary) << text;
        const std::u16string folderPath = Utf8ToWide(folder.string() + "/");
        const std::u16string playlistPath = Utf8ToWide(playlist.string());

        const Way byFolder = Measure([&](LocalList& list) { AddFolder(list, folderPath, false); });
        const Way byPlaylist = Measure([&](LocalList& list) { AddPathToList(list, playlistPath, true); });
        const Way byNames = Measure([&](LocalList& list) {
            SheetFolderMemo folders;
            for (const std::u16string& name : names) AddPathToList(list, name, true, folders);
        });
        Way alone{0, -1};
        if (everyAlone || count <= 3000) {
            alone = Measure(
                [&](LocalList& list) {
                    for (const std::u16string& name : names) AddPathToList(list, name, true);
                },
                1);
        }
        std::printf("{\"files\": %d, \"sheet\": %s, ", count, sheet ? "true" : "false");
        Print("folder", byFolder, false);
        Print("playlist", byPlaylist, false);
        Print("names", byNames, false);
        Print("alone", alone, true);
        std::printf("}\n");
        std::fflush(stdout);
        for (const Way& way : {byFolder, byPlaylist, byNames, alone}) {
            whole = whole && (way.entries == count || way.entries < 0);
        }
    }
    fs::remove_all(root);
    return whole ? 0 : 1;
}
