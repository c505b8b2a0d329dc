#include "platform/Application.h"

#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QGuiApplication>
#include <QThread>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/DisplayConnection.h"

namespace platform {
namespace {

// Written once in main before any other thread starts; read-only afterwards.
int gArgc = 0;
char** gArgv = nullptr;
char gFallbackName[] = "kelvaro";
char* gFallbackArgv[] = {gFallbackName, nullptr};

// The Qt application made by EnsureGuiApplication. A plain pointer on purpose: when the entry
// does not call ShutdownGuiApplication, the application is left alone at exit rather than
// destroyed during static destruction, after objects it refers to may be gone. UI thread only.
QApplication* gApp = nullptr;
// Qt keeps a reference to argc for the application's whole life.
int gAppArgc = 0;

// Whether the X server that DISPLAY names takes a connection (no DISPLAY: false).
bool CanReachXDisplay() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reached = connection && xcb_connection_has_error(connection) == 0;
    if (connection) xcb_disconnect(connection);
    return reached;
}

// Qt is told to use X11 while it starts, and the environment is put back right after, so that the
// programs the player starts (a browser, a file manager) still choose their own platform. The
// program places its windows and grabs its hotkeys itself, which Wayland allows no program: on a
// Wayland desktop it runs through XWayland.
class ScopedXcbPlatform {
public:
    explicit ScopedXcbPlatform(bool use) : used_(use) {
        if (!used_) return;
        if (const char* before = std::getenv("QT_QPA_PLATFORM")) before_ = before;
        if (before_ && before_->starts_with("xcb")) return;  // the user's own options of it
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    ~ScopedXcbPlatform() {
        if (!used_) return;
        if (before_) ::setenv("QT_QPA_PLATFORM", before_->c_str(), 1);
        else ::unsetenv("QT_QPA_PLATFORM");
    }
    ScopedXcbPlatform(const ScopedXcbPlatform&) = delete;
    ScopedXcbPlatform& operator=(const ScopedXcbPlatform&) = delete;

private:
    bool used_;
    std::optional<std::string> before_;
};

}  // namespace

void SetProgramArguments(int argc, char** argv) {
    gArgc = argc;
    gArgv = argv;
}

int ProgramArgumentCount() { return gArgv ? gArgc : 1; }

char** ProgramArguments() { return gArgv ? gArgv : gFallbackArgv; }

long CurrentProcessId() { return static_cast<long>(::getpid()); }

namespace {

// Qt's own dialogs (the file and folder pickers) speak Chinese like the rest of the program,
// whatever the locale: Qt's texts through its translations (where they are not installed they
// stay in English), the file types the MIME database describes in the default locale's language.
void LoadChineseQtTranslations() {
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    static QTranslator qtBase;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (qtBase.load(QStringLiteral("qtbase_zh_CN"), folder)) QCoreApplication::installTranslator(&qtBase);
}

}  // namespace

bool EnsureGuiApplication() {
    if (QCoreApplication::instance()) return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    const char* platformName = std::getenv("QT_QPA_PLATFORM");
    const bool headlessPlatform = platformName && (std::string_view(platformName) == "offscreen" ||
                                                   std::string_view(platformName) == "minimal");
    // Without a display that answers, QApplication would abort the process; say no instead. The
    // windows are X11 windows whatever the session is (see ScopedXcbPlatform), so only an X
    // display counts: a Wayland session's WAYLAND_DISPLAY without one is no display.
    if (!headlessPlatform && !CanReachXDisplay()) return false;
    const ScopedXcbPlatform xcb(!headlessPlatform);
    gAppArgc = ProgramArgumentCount();
    gApp = new QApplication(gAppArgc, ProgramArguments());
    // The program runs its own loop and decides itself when to end; closing a message box or the
    // last Qt window must not post a quit into some later modal loop.
    QApplication::setQuitOnLastWindowClosed(false);
    LoadChineseQtTranslations();
    WatchDisplayConnection();
    return true;
}

void ShutdownGuiApplication() {
    if (!gApp || QCoreApplication::instance() != gApp || QThread::currentThread() != gApp->thread()) return;
    // Without its X server the application's teardown would talk to nobody, and the X library ends
    // the process on that; it is left to the process's end like an application never shut down.
    if (IsDisplayConnectionLost()) return;
    StopWatchingDisplayConnection();
    delete gApp;
    gApp = nullptr;
}

bool IsGuiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace platform
