// bench-listfile [ENTRIES] [ROUNDS]: the read of a local list file at start, on a generated file of
// ENTRIES entries (2,000 by default) in the form the player writes, in a temporary folder removed at
// the end. Prints one JSON line of medians (and the lowest and highest round) in milliseconds:
//   parse   LoadJsonFile of the file: the read and the JSON document;
//   fill    FillLocalListFromJson of that document into an empty list;
//   read    ReadLocalListFile into an empty list: both, as a later read does them;
//   ahead   ReadLocalListFileAhead and at once ReadLocalListFile: the start's read, the reading
//           thread and the taking one parsing the tracks side by side.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/json/JsonDocument.h"
#include "core/text/TextConvert.h"
#include "library/lists/LocalList.h"
#include "library/playlists/LocalListFile.h"
#include "tools/bench/support/BenchTiming.h"

namespace {

namespace fs = std::filesystem;

// The entries as the start-up benchmark writes them: a path, a title, a duration, the rest empty.
std::string ListText(int entries) {
    std::string text = "{\"focus\":0,\"tracks\":[";
    for (int i = 0; i < entries; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "track%04d.wav", i);
        if (i > 0) text += ",";
        text += "{\"album\":\"\",\"album_pic\":\"\",\"artist\":\"\",\"artist_pic\":\"\",\"begin\":-1,"
                "\"duration\":1000,\"end\":-1,\"filename\":\"/tmp/kelvaro-bench/music/";
        text += name;
        text += "\",\"flag\":0,\"lyric\":\"\",\"package\":\"\",\"title\":\"";
        text += name;
        text += "\",\"track_index\":0,\"track_total\":0}";
    }
    return text + "]}\n";
}

struct Figure {
    double median = 0, low = 0, high = 0;
};

Figure Rounds(int rounds, const std::function<double()>& round) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) times.push_back(round());
    Figure f;
    f.median = Median(times);
    f.low = *std::min_element(times.begin(), times.end());
    f.high = *std::max_element(times.begin(), times.end());
    return f;
}

void Print(const char* name, const Figure& f, bool last) {
    std::printf("\"%s\": {\"median\": %.3f, \"low\": %.3f, \"high\": %.3f}%s", name, f.median, f.low, f.high,
                last ? "" : ", ");
}

}  // namespace

int main(int argc, char** argv) {
    const int entries = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 30;
    const fs::path folder = fs::temp_directory_path() / ("kelvaro-listfile-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / "audition.locallist";
    {
        std::ofstream out(file, std::ios::binary);
        const std::string text = ListText(entries);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    const std::u16string path = Utf8ToWide(file.string());

    int taken = 0;
    const Figure parse = Rounds(rounds, [&] {
        Json::Value document;
        return TimeMs([&] { LoadJsonFile(document, path, kMaxLocalListFileBytes); });
    });
    Json::Value document;
    LoadJsonFile(document, path, kMaxLocalListFileBytes);
    const Figure fill = Rounds(rounds, [&] {
        LocalList list;
        const double ms = TimeMs([&] { FillLocalListFromJson(list, document, nullptr); });
        taken = list.Size();
        return ms;
    });
    const Figure read = Rounds(rounds, [&] {
        LocalList list;
        const double ms = TimeMs([&] { ReadLocalListFile(list, path); });
        list.SetPath(u"");  // nothing is written back
        return ms;
    });
    int takenAhead = 0;
    const Figure ahead = Rounds(rounds, [&] {
        LocalList list;
        const double ms = TimeMs([&] {
            ReadLocalListFileAhead(path);
            ReadLocalListFile(list, path);
        });
        takenAhead = list.Size();
        list.SetPath(u"");
        return ms;
    });
    std::printf("{\"entries\": %d, \"taken\": %d, ", entries, taken);
    Print("parse", parse, false);
    Print("fill", fill, false);
    Print("read", read, false);
    Print("ahead", ahead, true);
    std::printf("}\n");
    fs::remove_all(folder);
    return taken == entries && takenAhead == entries ? 0 : 1;
}
