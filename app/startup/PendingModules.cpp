/*
 * Gives the hook removals and the shell session empty bodies and reports no attached host; a
 * background playback request only leaves a log line.
 */
#include "app/startup/PendingModules.h"

#include "core/text/TextConvert.h"
#include "core/util/Log.h"

namespace pending {

void RemoveKeyboardHook() {}
void RemoveMouseHook() {}

void HandleShellAppRequest(std::u16string_view argument) {
    LogLine("background playback request %s: background playback is not available in this build",
            WideToUtf8(argument).c_str());
}

bool IsShellHostAttached() { return false; }
void RunShellSession() {}

}  // namespace pending
