/*
 * Keeps a second start from running beside the first and passes its first argument on.
 * CheckSingleInstance tries the lock; when another process holds it, WaitForRunningInstance polls
 * for a window and HandOffCommandLine sends the argument there and waits for the answer.
 * HandOffToRunningInstance goes by the hub window alone, without the lock, and falls back to this
 * process's own handlers when there is no hub. Relative paths are resolved before they leave,
 * because the receiving process has a working folder of its own.
 */
#include "app/startup/SingleInstance.h"

#include "app/AppIdentity.h"
#include "app/hub/CopyDataText.h"
#include "app/hub/HubActions.h"
#include "app/shell/ShellApp.h"
#include "core/io/NativePath.h"
#include "core/services/ServiceState.h"
#include "core/text/TextConvert.h"
#include "core/util/Log.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/InstanceLock.h"

namespace {

bool LooksLikeUrl(std::string_view text) {
    const auto colon = text.find("://");
    if (colon == std::string_view::npos || colon == 0) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = text[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (i > 0 && (c == '+' || c == '-' || c == '.' ||
                                                                                      (c >= '0' && c <= '9')));
        if (!ok) return false;
    }
    return true;
}

}  // namespace

bool IsShellAppArgument(std::u16string_view argument) {
    constexpr std::u16string_view kPrefix = u"/shellapp=";
    if (argument.size() < kPrefix.size()) return false;
    for (std::size_t i = 0; i < kPrefix.size(); ++i) {
        char16_t c = argument[i];
        // Adding 32 turns an ASCII capital into its small letter, so "/ShellApp=x" matches too.
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
        if (c != kPrefix[i]) return false;
    }
    return true;
}

std::u16string MakeArgumentAbsolute(const std::string& argument, const std::string& currentFolder) {
    // A path is the bytes of its name, which need not be UTF-8.
    std::u16string wide = FromNativePath(argument);
    // Without a known working folder the argument goes out unresolved, still relative.
    if (argument.empty() || argument[0] == '/' || LooksLikeUrl(argument) || IsShellAppArgument(wide) ||
        currentFolder.empty()) {
        return wide;
    }
    std::string folder = currentFolder;
    if (folder.back() != '/') folder.push_back('/');
    std::string_view relative = argument;
    while (relative.starts_with("./")) relative.remove_prefix(2);
    // "./a.mp3" in "/music" gives "/music/a.mp3". Only leading "./" parts are dropped: "../a.mp3"
    // becomes "/music/../a.mp3", with its dots kept.
    return FromNativePath(folder + std::string(relative));
}

// False covers two cases: this process now holds the lock, or the lock cannot be used at all.
// CheckSingleInstance tells them apart.
bool CreateInstanceMutex() {
    return platform::TakeInstanceLock(kInstanceLockName) == platform::InstanceLockResult::Taken;
}

RunningInstance WaitForRunningInstance(const std::string& lockName, std::uint32_t timeoutMs) {
    const std::uint64_t start = platform::NowMs();
    for (;;) {
        if (auto shell = platform::FindPublishedWindow(kShellWindowClass))
            return {RunningInstance::Kind::Shell, std::move(shell)};
        if (auto hub = FindRunningInstance()) return {RunningInstance::Kind::Hub, std::move(hub)};
        // The holder may have ended (or crashed) before it got to its window.
        if (platform::TakeInstanceLock(lockName) == platform::InstanceLockResult::Held)
            return {RunningInstance::Kind::LockFree, std::nullopt};
        // Tested after the windows and the lock, so even a time-out of 0 makes one full round
        // before giving up.
        if (platform::NowMs() - start >= timeoutMs) return {RunningInstance::Kind::GaveUp, std::nullopt};
        platform::SleepMs(10);
    }
}

std::optional<platform::RemoteWindow> FindRunningInstance() {
    return platform::FindPublishedWindow(kHubWindowClass, std::string(kHubWindowTitle));
}

bool HandOffCommandLine(const std::optional<platform::RemoteWindow>& target) {
    // Having no argument counts as success, since nothing can be lost; a second start without one
    // therefore ends with the handed-over status.
    if (platform::ProgramArgumentCount() < 2) return true;
    const std::u16string argument =
        MakeArgumentAbsolute(platform::ProgramArguments()[1], platform::CurrentDirectory());

    const bool shellRequest = IsShellAppArgument(argument);
    // The run loop reads this flag and then does not resume the last played list, which would
    // compete with the given path.
    if (!shellRequest) SetPathGivenOnCommandLine(true);
    if (!target) {
        if (shellRequest) {
            HandleShellAppRequest(argument);
        } else {
            // The path worker adds it to the default local list and plays it; a path handed over
            // within a second after it is added without taking its place.
            AddCommandLinePath(argument);
        }
        return true;
    }
    const auto block = MakeCopyDataText(argument);
    const auto answer =
        platform::SendCopyData(*target, shellRequest ? COPYDATA_SHELLAPP_REQUEST : COPYDATA_OPEN_PATH, block);
    // No answer at all is kept apart from an answer of 0, which is a refusal by a player that did
    // respond.
    if (!answer) {
        LogLine("the running player did not answer; %s was not handed to it", WideToUtf8(argument).c_str());
        return false;
    }
    // 0 is the hub's "not taken": its queue of handed-over paths is full (or the text was empty).
    if (*answer == 0) {
        LogLine("the running player did not take %s; try again later", WideToUtf8(argument).c_str());
        return false;
    }
    return true;
}

bool HandOffToShellWindow() {
    const auto shell = platform::FindPublishedWindow(kShellWindowClass);
    if (!shell) return false;
    // The result is not passed on: true means that a shell window exists, not that it took the
    // argument.
    HandOffCommandLine(shell);
    return true;
}

bool HandOffToRunningInstance() {
    const auto hub = FindRunningInstance();
    if (!hub) {
        HandOffCommandLine(std::nullopt);
        return false;
    }
    // The hub brings its own windows (and its last active popup) to the front.
    platform::RequestActivate(*hub);
    // As with the shell window, a failed hand-off is only logged. The caller still gets true and
    // builds no windows beside the running hub.
    HandOffCommandLine(hub);
    return true;
}

// False means that this process goes on as a player, true that it must end. The status is written
// in both cases but counts only with true.
bool CheckSingleInstance(int* status) {
    int ignored = 0;
    int& result = status ? *status : ignored;
    // Preset to success; only the failed hand-offs below change it.
    result = kHandedOverStatus;
    std::string problem;
    const platform::InstanceLockResult lock = platform::TakeInstanceLock(kInstanceLockName, &problem);
    if (!problem.empty()) LogLine("%s", problem.c_str());
    if (lock == platform::InstanceLockResult::Held) return false;
    if (lock == platform::InstanceLockResult::Unusable) {
        // Better a player that runs on its own than none: only the hand-off is lost.
        LogLine("the single-instance lock cannot be made; this player runs on its own and a second start will "
                "not find it");
        return false;
    }
    const RunningInstance running = WaitForRunningInstance(kInstanceLockName, kRunningInstanceWaitMs);
    switch (running.kind) {
        case RunningInstance::Kind::Shell:
            if (!HandOffCommandLine(running.window)) result = kNotHandedOverStatus;
            return true;
        case RunningInstance::Kind::Hub:
            // The window can be dereferenced here because WaitForRunningInstance fills it for both
            // the Shell and the Hub kind.
            platform::RequestActivate(*running.window);
            if (!HandOffCommandLine(running.window)) result = kNotHandedOverStatus;
            return true;
        case RunningInstance::Kind::LockFree:
            // The wait itself took the freed lock, so this process carries on as if it had been
            // first.
            return false;
        case RunningInstance::Kind::GaveUp:
            break;
    }
    // Trying the argument here would only lose it: this process ends at once.
    if (platform::ProgramArgumentCount() >= 2) {
        // Only a start that had an argument reports failure; without one the preset status stays.
        result = kNotHandedOverStatus;
        LogLine("another player holds the single-instance lock but showed no window within %u s; %s was not "
                "handed to it",
                kRunningInstanceWaitMs / 1000, platform::ProgramArguments()[1]);
    } else {
        LogLine("another player holds the single-instance lock but showed no window within %u s",
                kRunningInstanceWaitMs / 1000);
    }
    return true;
}
