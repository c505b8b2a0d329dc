// Holds one key combination on the X display of DISPLAY, the way another program would:
//   GlobalKeyHolder VIRTUAL_KEY [ctrl] [alt] [shift]
// Prints "held" (or "refused") once the server has answered the grab, then "pressed" for each
// press it takes, until SIGTERM ends it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/GlobalKeys.h"
#include "platform/Messages.h"
#include "platform/Termination.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    platform::SetProgramArguments(argc, argv);
    platform::InstallTerminationHandler();
    if (!platform::EnsureGuiApplication()) return 3;
    platform::GlobalKey key;
    key.virtualKey = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 0));
    for (int i = 2; i < argc; ++i) {
        key.ctrl |= std::strcmp(argv[i], "ctrl") == 0;
        key.alt |= std::strcmp(argv[i], "alt") == 0;
        key.shift |= std::strcmp(argv[i], "shift") == 0;
    }
    platform::SetGlobalKeyHandler([](const platform::GlobalKey&) {
        std::puts("pressed");
        std::fflush(stdout);
    });
    platform::SetGlobalKeys({key});
    std::puts(platform::GetGlobalKeyState(key) == platform::GlobalKeyState::Grabbed ? "held" : "refused");
    std::fflush(stdout);
    while (!platform::IsTerminationRequested()) {
        platform::PumpMessages();
        platform::SleepMs(5);
    }
    platform::SetGlobalKeys({});
    platform::ShutdownGuiApplication();
    return 0;
}
