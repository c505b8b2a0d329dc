#include "core/util/SystemInfo.h"

#include "core/text/TextConvert.h"
#include "platform/Composition.h"
#include "platform/Folders.h"

std::u16string GetProgramFolder() { return Utf8ToWide(platform::ProgramFolder()); }

std::u16string GetAppDataFolder() { return Utf8ToWide(platform::UserDataFolder()); }

bool IsCompositionEnabled() {
    // A function-local static is initialised once, thread-safely.
    static const bool enabled = platform::IsCompositionAvailable();
    return enabled;
}
