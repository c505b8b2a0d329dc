#include "platform/Application.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdlib>
#include <memory>

namespace platform {
namespace {

// Written once in main before any other thread starts; read-only afterwards.
int gArgc = 0;
char** gArgv = nullptr;
char gFallbackName[] = "kelvaro";
char* gFallbackArgv[] = {gFallbackName, nullptr};

// The process's Qt application, made on the UI thread on first need and kept until exit.
std::unique_ptr<QApplication>& App() {
    static std::unique_ptr<QApplication> app;
    return app;
}

}  // namespace

void SetProgramArguments(int argc, char** argv) {
    gArgc = argc;
    gArgv = argv;
}

int ProgramArgumentCount() { return gArgv ? gArgc : 1; }

char** ProgramArguments() { return gArgv ? gArgv : gFallbackArgv; }

bool EnsureGuiApplication() {
    if (QCoreApplication::instance()) return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    // Without any display, QApplication would abort the process; say no instead.
    const char* platformName = std::getenv("QT_QPA_PLATFORM");
    const bool headlessPlatform = platformName && (std::string_view(platformName) == "offscreen" ||
                                                   std::string_view(platformName) == "minimal");
    if (!headlessPlatform && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
    static int argc = 0;
    argc = ProgramArgumentCount();
    App() = std::make_unique<QApplication>(argc, ProgramArguments());
    return true;
}

}  // namespace platform
