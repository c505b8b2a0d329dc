// A host application for the background playback tests:
//
//     FakeShellHost KELVARO NUMBER TRACK_ID [SECOND_ID]
//
// Publishes the host's endpoint under NUMBER, starts `KELVARO /shellapp=NUMBER`, and once the
// player has attached asks it to play TRACK_ID and sends it a few commands (from a thread of its
// own, so that its window keeps answering meanwhile). It answers every keep-alive until it has
// what it came for (one keep-alive answered, the now-playing report, and the track played to its
// end, as SHELLAPP_IS_PLAYING tells), however long the player takes on a busy machine; from then
// on it never answers again, and the player must end on its own. With a second track it asks for
// that one too once the first is reported, then for the previous and the next track, each once
// the one before is reported, and has what it came for with the fourth report instead of the
// first track's end. Prints one line per event:
//     started PID | attached PID | answer NAME RESULT | ping VALUE | now_playing JSON |
//     played_out | silent | exited STATUS
// and gives up after 100 s (a hang, not a slow machine).
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/AppIdentity.h"
#include "app/hub/CopyDataIds.h"
#include "app/shell/ShellMessages.h"
#include "platform/Clock.h"
#include "platform/Endpoints.h"
#include "platform/Messages.h"

extern char** environ;

namespace {

std::atomic<bool> gAttached{false};
std::atomic<bool> gPinged{false};     // a keep-alive was answered
std::atomic<int> gReports{0};         // the now-playing reports that came
std::atomic<bool> gPlayedOut{false};  // the player has played the track to its end
std::atomic<bool> gSilent{false};

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::intptr_t HostProc(platform::WindowHandle, std::uint32_t message, std::uintptr_t, std::intptr_t lParam) {
    if (message == platform::WM_REMOTE_MESSAGE) {
        const auto* record = reinterpret_cast<const platform::RemoteMessageRecord*>(lParam);
        if (record->message != WM_SHELLAPP) return 0;
        if (record->wParam == SHELLAPP_ATTACHED) {
            Say("attached " + std::to_string(record->lParam));
            gAttached = true;
        } else if (record->wParam == SHELLAPP_REFUSED) {
            Say("refused " + std::to_string(record->lParam));
        } else if (record->wParam == SHELLAPP_PING) {
            Say("ping " + std::to_string(record->lParam));
            gPinged = true;
            return static_cast<std::intptr_t>(record->lParam + 1);
        }
        return 0;
    }
    if (message == platform::WM_COPYDATA) {
        const auto* record = reinterpret_cast<const platform::CopyDataRecord*>(lParam);
        if (record->code == COPYDATA_NOW_PLAYING && record->size > 0) {
            const char* text = static_cast<const char*>(record->data);
            Say("now_playing " + std::string(text, record->size - 1));
            ++gReports;
        }
        return 1;
    }
    return 0;
}

// Waits (a hang guard only) until `count` reports came; false when they did not.
bool WaitForReports(int count) {
    for (int i = 0; i < 90000 && gReports < count; ++i) platform::SleepMs(1);
    return gReports >= count;
}

void DriveThePlayer(const std::string& trackId, const std::string& secondId) {
    const auto shell = platform::FindPublishedWindow(kShellWindowClass);
    if (!shell) {
        Say("no shell window");
        return;
    }
    auto command = [&](const char* name, std::uint64_t wParam, std::int64_t lParam) {
        const auto answer = platform::SendWindowMessage(*shell, WM_SHELLAPP, wParam, lParam, 30000);
        Say(std::string("answer ") + name + " " + (answer ? std::to_string(*answer) : "none"));
    };
    command("set_volume_101", SHELLAPP_SET_VOLUME, 101);
    command("set_volume_100", SHELLAPP_SET_VOLUME, 100);
    command("get_volume", SHELLAPP_GET_VOLUME, 0);
    const std::string request = "{\"id\": \"" + trackId + "\"}";
    const std::vector<std::uint8_t> bytes(request.begin(), request.end());
    const auto played = platform::SendCopyData(*shell, COPYDATA_PLAY_TRACK_ID, bytes, 30000);
    Say("answer play " + (played ? std::to_string(*played) : std::string("none")));
    const std::string bad = "{\"id\": 5}";
    const auto refused = platform::SendCopyData(*shell, COPYDATA_PLAY_TRACK_ID,
                                                std::vector<std::uint8_t>(bad.begin(), bad.end()), 30000);
    Say("answer play_bad " + (refused ? std::to_string(*refused) : std::string("none")));
    if (!secondId.empty()) {
        const std::string second = "{\"id\": \"" + secondId + "\"}";
        if (!WaitForReports(1)) return;
        const auto playedSecond = platform::SendCopyData(
            *shell, COPYDATA_PLAY_TRACK_ID, std::vector<std::uint8_t>(second.begin(), second.end()), 30000);
        Say("answer play_second " + (playedSecond ? std::to_string(*playedSecond) : std::string("none")));
        if (!WaitForReports(2)) return;
        command("previous", SHELLAPP_PREVIOUS, 0);
        if (!WaitForReports(3)) return;
        command("next", SHELLAPP_NEXT, 0);
        if (!WaitForReports(4)) return;
        gPlayedOut = true;
        return;
    }
    // Once the track has been playing (or pending) and no longer is, it has played out. A player
    // that no longer answers has ended (or hangs: the main loop gives up).
    for (bool seen = false;;) {
        const auto playing = platform::SendWindowMessage(*shell, WM_SHELLAPP, SHELLAPP_IS_PLAYING, 0, 10000);
        if (!playing) return;
        if (*playing != 0) seen = true;
        else if (seen) break;
        platform::SleepMs(10);
    }
    Say("played_out");
    gPlayedOut = true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) return 2;
    const std::string secondId = argc == 5 ? argv[4] : "";
    const std::string number = argv[2];
    const platform::WindowHandle window = platform::CreateMessageWindow(HostProc);
    if (!platform::PublishWindow(window, kShellHostClass, number)) {
        Say("cannot publish");
        return 1;
    }
    std::string program = argv[1];
    std::string argument = "/shellapp=" + number;
    char* args[] = {program.data(), argument.data(), nullptr};
    pid_t player = -1;
    if (::posix_spawn(&player, program.c_str(), nullptr, nullptr, args, environ) != 0) return 1;
    Say("started " + std::to_string(player));

    std::thread driver;
    const std::uint64_t start = platform::NowMs();
    int status = 0;
    for (;;) {
        if (::waitpid(player, &status, WNOHANG) == player) break;
        if (platform::NowMs() - start > 100000) {
            ::kill(player, SIGKILL);
            ::waitpid(player, &status, 0);
            Say("gave up");
            break;
        }
        // A host that has gone silent keeps its endpoint but never answers again.
        if (!gSilent) {
            platform::PumpMessages();
            if (gPinged && gReports > 0 && gPlayedOut) {
                gSilent = true;
                Say("silent");
            }
        }
        if (gAttached && !driver.joinable()) driver = std::thread(DriveThePlayer, std::string(argv[3]), secondId);
        platform::SleepMs(1);
    }
    if (driver.joinable()) driver.join();
    Say("exited " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status)));
    return 0;
}
