#include "tests/support/OffscreenGui.h"

#include "platform/Application.h"
#include "tests/platform/ScopedEnv.h"

bool EnsureOffscreenGuiApplication() {
    if (platform::IsGuiThread()) return true;
    // Qt reads the platform once, when the application is made.
    ScopedEnv env;
    env.Set("QT_QPA_PLATFORM", "offscreen");
    return platform::EnsureGuiApplication();
}
