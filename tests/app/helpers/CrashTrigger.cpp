// Crashes on purpose, the way the test asks, with the program's real crash handler installed:
//   CrashTrigger segv|throw|fpe [URL]
// With a URL it first makes one HTTP request, so the report names it as the last transfer.
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "app/crash/CrashReport.h"
#include "core/services/ServiceState.h"
#include "online/http/HttpLayer.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/CrashHandler.h"

// The faults must really happen, also in the sanitizer build, which would otherwise stop at them first.
__attribute__((no_sanitize("undefined", "address"))) static void Fault(const char* how) {
    if (std::strcmp(how, "segv") == 0) {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    } else if (std::strcmp(how, "fpe") == 0) {
        // Both operands unknown to the compiler, so a real division runs.
        volatile int zero = 0, seven = 7;
        volatile int result = seven / zero;
        (void)result;
    }
}

int main(int argc, char** argv) {
    SetStartTick(platform::NowMs());
    platform::SetProgramArguments(argc, argv);
    if (auto crash = platform::ParseCrashArguments(argc, argv)) RunCrashReport(*crash);
    platform::InstallCrashHandler(GetStartTick());
    if (argc < 2) return 2;

    platform::SetCrashContext(platform::kCrashArtist, "歌手");
    platform::SetCrashContext(platform::kCrashTitle, "歌名");
    platform::SetCrashContext(platform::kCrashPackage, "/music/专辑.zip");
    platform::SetCrashContext(platform::kCrashFileName, "01 track.flac");
    if (argc > 2) {
        HttpRequest request;
        std::vector<std::uint8_t> body;
        HttpGetToMemory(request, argv[2], body);
    }

    Fault(argv[1]);
    if (std::strcmp(argv[1], "throw") == 0) {
        throw std::runtime_error("nobody catches this");
    }
    return 3;
}
