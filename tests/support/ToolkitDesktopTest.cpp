/*
 * Gives one test a private X desktop with a Qt application on it, and asks X tools what that
 * desktop shows. SetUp starts the desktop before it changes the environment and TearDown undoes
 * this in reverse, with saved_ carrying the old values between them. The window queries turn a
 * handle into its X id and pass it to xwininfo or xwd, which see just one moment, so a test
 * settles or waits first. Drive and RunPumping keep the message loop turning while their program
 * runs; the window queries do not.
 */
#include "tests/support/ToolkitDesktopTest.h"

#include <cstdlib>

#include "gui/toolkit/TextDrawing.h"
#include "platform/Application.h"
#include "platform/Composition.h"
#include "platform/window/NativeWindow.h"
#include "platform/window/NativeWindowTesting.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/ScreenArtefacts.h"
#include "tests/support/TempDir.h"

void ToolkitDesktopTest::SetUp() {
    std::vector<std::string> tools = {"xdotool", "xwd", "xwininfo"};
    tools.insert(tools.end(), tools_.begin(), tools_.end());
    // Returning here leaves desktop_ null, which tells TearDown that there is nothing to undo.
    if (!RequireDesktopTools(tools)) return;
    desktop_ = std::make_unique<XvfbDesktop>();
    // GoogleTest calls TearDown even after a failure here. saved_ is still empty then, so the
    // environment stays as it was.
    ASSERT_TRUE(desktop_->ok());
    for (const char* name : {"DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        // nullopt marks a variable that was not set, so that TearDown removes it instead of
        // leaving it empty.
        saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    ::setenv("DISPLAY", desktop_->display().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    // An application an earlier test of this process left on another platform (offscreen) would
    // never see this desktop: the one made here talks to its X server.
    platform::ShutdownGuiApplication();
    // Up to 500 sleeps of 20 ms, so about 10 s plus the time the checks take.
    for (int i = 0; i < 500 && !platform::IsCompositionAvailable(); ++i) platform::SleepMs(20);
    ASSERT_TRUE(platform::IsCompositionAvailable());
    ASSERT_TRUE(platform::EnsureGuiApplication());
    Gui::Start();
}

void ToolkitDesktopTest::TearDown() {
    if (!desktop_) return;
    for (int i = 0; i < 5; ++i) platform::PumpMessages();
    Gui::Shutdown();
    StopGdiplus();
    platform::ShutdownGuiApplication();
    // The X server goes after the application that is its client, so the shutdown above still has
    // a server to talk to.
    desktop_.reset();
    // The tests after this one in the same process find the environment they started with, and
    // ask their own desktop whether it composes.
    platform::UseFakeWindowsForTesting(false);
    for (const auto& [name, value] : saved_) {
        if (value) ::setenv(name.c_str(), value->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
}

// The default of 20 rounds sleeps about 200 ms in all.
void ToolkitDesktopTest::Settle(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        platform::PumpMessages();
        Gui::Tick(false);
        platform::SleepMs(10);
    }
}

bool ToolkitDesktopTest::Viewable(platform::WindowHandle window) const {
    const std::uint64_t id = platform::GetNativeWindowSystemId(window);
    std::string out;
    return id != 0 && desktop_->Run({"xwininfo", "-id", std::to_string(id)}, &out) == 0 &&
           out.find("IsViewable") != std::string::npos;
}

bool ToolkitDesktopTest::ShownAt(platform::WindowHandle window, std::int32_t x, std::int32_t y) const {
    const std::uint64_t id = platform::GetNativeWindowSystemId(window);
    std::string out;
    if (id == 0 || desktop_->Run({"xwininfo", "-id", std::to_string(id)}, &out) != 0) return false;
    // The line break after each number makes it match whole: without it, x = 10 would also be
    // found in a line that says 100.
    return out.find("IsViewable") != std::string::npos &&
           out.find("Absolute upper-left X:  " + std::to_string(x) + "\n") != std::string::npos &&
           out.find("Absolute upper-left Y:  " + std::to_string(y) + "\n") != std::string::npos;
}

std::optional<Rect> ToolkitDesktopTest::ShownRect(platform::WindowHandle window) const {
    const std::uint64_t id = platform::GetNativeWindowSystemId(window);
    std::string out;
    if (id == 0 || desktop_->Run({"xwininfo", "-id", std::to_string(id)}, &out) != 0 ||
        out.find("IsViewable") == std::string::npos)
        return std::nullopt;
    // atoi skips the blanks after the label and stops behind the digits, so "Width: 300" gives
    // 300. A missing label gives -1.
    const auto field = [&](const std::string& name) {
        const std::size_t at = out.find(name);
        return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + name.size());
    };
    return Rect{field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"),
                field("Height:")};
}

int ToolkitDesktopTest::RunPumping(std::vector<std::string> args, std::string* out) const {
    std::unique_ptr<ChildProcess> p = desktop_->Start(std::move(args));
    std::optional<int> status;
    // Wait(0) only looks whether the program has ended, and PumpUntil pumps and ticks between two
    // looks. The lambda leaves the exit status in `status`; it stays empty when the guard of
    // PumpUntil runs out, which becomes -1000 below.
    PumpUntil([&] { return (status = p->Wait(0)).has_value(); });
    if (out) *out = p->Stdout();
    return status.value_or(-1000);
}

bool ToolkitDesktopTest::Drive(const std::string& steps) const {
    // The shell splits the steps into words, so a caller can quote text with blanks and has to
    // quote characters that mean something to the shell.
    const int status = RunPumping({"sh", "-c", "xdotool " + steps});
    Settle();
    return status == 0;
}

bool ToolkitDesktopTest::DumpWindow(platform::WindowHandle window, XwdPicture& out) const {
    const std::uint64_t id = platform::GetNativeWindowSystemId(window);
    if (id == 0) return false;
    TempDir dir;
    const std::string shot = dir.path() + "window.xwd";
    // Load copies the whole file into the picture, which therefore does not depend on the file
    // once `dir` is gone.
    return desktop_->Run({"xwd", "-id", std::to_string(id), "-silent", "-out", shot}) == 0 && out.Load(shot);
}

void ToolkitDesktopTest::KeepPicturePart(const XwdPicture& picture, const Rect& area,
                                         const std::string& name) {
    KeepArtefact(OpaquePixels(picture, area.x, area.y, area.w, area.h), area.w, area.h, name);
}

void ToolkitDesktopTest::KeepPicture(const XwdPicture& picture, const std::string& name) {
    KeepPicturePart(picture, {0, 0, picture.w, picture.h}, name);
}

void ToolkitDesktopTest::KeepScreenArea(const Rect& area, const std::string& name) const {
    XwdPicture screen;
    // ASSERT_TRUE leaves only this helper: the calling test is marked as failed but runs on unless
    // it checks for that itself.
    ASSERT_TRUE(desktop_->ReadScreen(screen));
    KeepPicturePart(screen, area, name);
}

void ToolkitDesktopTest::KeepWindowScreenshot(platform::WindowHandle window, const std::string& name) const {
    XwdPicture picture;
    ASSERT_TRUE(DumpWindow(window, picture));
    KeepPicture(picture, name);
}
