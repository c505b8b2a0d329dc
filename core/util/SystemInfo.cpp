#include "core/util/SystemInfo.h"

#include "core/text/TextConvert.h"
#include "platform/Folders.h"
#include "platform/window/NativeWindow.h"

std::u16string GetProgramFolder() { return Utf8ToWide(platform::ProgramFolder()); }

std::u16string GetAppDataFolder() { return Utf8ToWide(platform::UserDataFolder()); }

// Asked anew each time: a compositor may end or start while the program runs, and the colours page
// must neither offer the blur on a desktop that stopped compositing nor withhold it from one that
// started.
bool IsCompositionEnabled() { return platform::RefreshComposition(); }
