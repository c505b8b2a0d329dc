// bench-play FILE: plays one file through the whole engine in real time (decode, resample to
// 48 kHz, mix, the output thread's blocks) into the clock-paced null output, and prints the CPU
// time and peak resident memory of the process as JSON. The script beside it (run.py) runs it
// next to mpv and MPD on the same files.

#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "core/services/ServiceState.h"
#include "core/text/TextConvert.h"
#include "engine/output/OutputDevices.h"
#include "engine/player/PlayListStart.h"
#include "engine/player/Player.h"
#include "engine/player/PlayerCommands.h"
#include "library/collections/OpenLists.h"
#include "library/lists/LocalList.h"
#include "platform/Clock.h"
#include "platform/audio/OutputBuffer.h"

namespace {

// The end of the list, told by the player thread. The main thread waits for it without waking:
// its own wake-ups would count in the process's CPU time, which the peers' idle threads do not add.
struct ListEnd {
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false;
};

ListEnd& End() {
    static ListEnd end;
    return end;
}

bool OnListEnded() {
    {
        std::lock_guard<std::mutex> lock(End().mutex);
        End().ended = true;
    }
    End().changed.notify_all();
    return true;
}

double CpuSeconds(const rusage& u) {
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench-play FILE\n");
        return 2;
    }
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    // Every play goes into the null output, whatever sound devices the machine has.
    SetOutputBufferFactory([](std::uint32_t bytes) { return platform::CreateNullOutputBuffer(bytes); });
    SetListEndedHandler(OnListEnded);
    SetServicesRunning(true);

    auto list = std::make_shared<LocalList>();
    LocalTrack entry;
    entry.fileName = Utf8ToWide(argv[1]);
    entry.MakePathAbsolute();
    list->Add(entry, false);
    SetPlayingLocalList(list);
    SetVolume(1.0f);

    const auto start = std::chrono::steady_clock::now();
    PlayLocalListAt(0);
    {
        std::unique_lock<std::mutex> lock(End().mutex);
        End().changed.wait(lock, [] { return End().ended; });
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const bool failed = list->GetAt(0).IsFailed();
    const std::int32_t durationMs = list->GetAt(0).tags.durationMs;

    SetServicesRunning(false);
    while (IsPlayerThreadRunning()) platform::SleepMs(5);
    SetPlayingLocalList(nullptr);

    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    std::printf("{\"file\": \"%s\", \"failed\": %s, \"audio_seconds\": %.3f, \"wall_seconds\": %.3f, "
                "\"cpu_seconds\": %.4f, \"startup_cpu_seconds\": %.4f, \"peak_rss_kb\": %ld}\n",
                argv[1], failed ? "true" : "false", durationMs / 1000.0, wall, CpuSeconds(after) - CpuSeconds(before),
                CpuSeconds(before), after.ru_maxrss);
    return failed ? 1 : 0;
}
