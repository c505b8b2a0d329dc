#include "app/startup/SingleInstance.h"

#include "app/AppIdentity.h"
#include "app/hub/CopyDataText.h"
#include "app/startup/PendingModules.h"
#include "core/services/ServiceState.h"
#include "core/text/TextConvert.h"
#include "core/util/Log.h"
#include "engine/player/CommandLinePlay.h"
#include "platform/Application.h"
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
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
        if (c != kPrefix[i]) return false;
    }
    return true;
}

std::u16string MakeArgumentAbsolute(const std::string& argument, const std::string& currentFolder) {
    std::u16string wide = Utf8ToWide(argument);
    if (argument.empty() || argument[0] == '/' || LooksLikeUrl(argument) || IsShellAppArgument(wide) ||
        currentFolder.empty()) {
        return wide;
    }
    std::string folder = currentFolder;
    if (folder.back() != '/') folder.push_back('/');
    std::string_view relative = argument;
    while (relative.starts_with("./")) relative.remove_prefix(2);
    return Utf8ToWide(folder + std::string(relative));
}

bool CreateInstanceMutex() { return !platform::AcquireInstanceLock(kInstanceLockName); }

std::optional<platform::RemoteWindow> FindRunningInstance() {
    return platform::FindPublishedWindow(kHubWindowClass, std::string(kHubWindowTitle));
}

void HandOffCommandLine(const std::optional<platform::RemoteWindow>& target) {
    if (platform::ProgramArgumentCount() < 2) return;
    const std::u16string argument =
        MakeArgumentAbsolute(platform::ProgramArguments()[1], platform::CurrentDirectory());

    const bool shellRequest = IsShellAppArgument(argument);
    if (!shellRequest) SetPathGivenOnCommandLine(true);
    if (!target) {
        if (shellRequest) {
            pending::HandleShellAppRequest(argument);
        } else {
            // The file plays from the default local list; the player window stays open after it.
            PlayCommandLinePath(argument, false);
        }
        return;
    }
    const auto block = MakeCopyDataText(argument);
    const auto answer =
        platform::SendCopyData(*target, shellRequest ? COPYDATA_SHELLAPP_REQUEST : COPYDATA_OPEN_PATH, block);
    if (!answer) LogLine("the running player did not take the argument");
}

bool HandOffToShellWindow() {
    const auto shell = platform::FindPublishedWindow(kShellWindowClass);
    if (!shell) return false;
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
    HandOffCommandLine(hub);
    return true;
}

bool CheckSingleInstance() {
    if (!CreateInstanceMutex()) return false;
    if (!HandOffToShellWindow()) HandOffToRunningInstance();
    return true;
}
