#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/surface/Rect.h"
#include "gui/toolkit/GuiLoop.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "tests/support/XvfbDesktop.h"

// The toolkit on a real X desktop (Xvfb, openbox, xcompmgr) through the Qt backend: a fixture
// that starts the desktop and a Qt application on it before each test and takes both down after,
// putting back the environment the process had. Subclasses that need more of the desktop's tools
// than xdotool, xwd and xwininfo name them in their constructor.
class ToolkitDesktopTest : public ::testing::Test {
protected:
    explicit ToolkitDesktopTest(std::vector<std::string> extraTools = {}) : tools_(std::move(extraTools)) {}
    void SetUp() override;
    void TearDown() override;

    const XvfbDesktop& desktop() const { return *desktop_; }

    // Pumps and ticks until `done` holds (the desktop answers in its own time); a hang guard of
    // about 20 s, not a measure of speed.
    template <class Done>
    static bool PumpUntil(Done done) {
        for (int i = 0; i < 4000; ++i) {
            if (done()) return true;
            platform::PumpMessages();
            Gui::Tick(false);
            platform::SleepMs(5);
        }
        return done();
    }
    // Pumps and ticks for a while: the desktop's answers to what was just done arrive.
    static void Settle(int rounds = 20);

    // The window is mapped on the desktop (and, with a point, its top-left corner is there).
    bool Viewable(platform::WindowHandle window) const;
    bool ShownAt(platform::WindowHandle window, std::int32_t x, std::int32_t y) const;
    // Where the desktop shows the window now; nullopt when it is not mapped.
    std::optional<Rect> ShownRect(platform::WindowHandle window) const;

    // Runs xdotool with these steps ("mousemove 10 20 click 1") while the UI keeps pumping, then
    // lets the answers arrive; true when it ended well.
    bool Drive(const std::string& steps) const;
    // Runs a program on the desktop while the UI keeps pumping (it may ask this process for the
    // clipboard or wait for its windows); its exit status (-1000 when it did not end) and output.
    int RunPumping(std::vector<std::string> args, std::string* out = nullptr) const;

    // The window's pixels as the desktop holds them (xwd of the window); false when they cannot be
    // read.
    bool DumpWindow(platform::WindowHandle window, XwdPicture& out) const;
    // Writes the picture (or the part of it), made opaque, as artefacts/NAME in the build folder;
    // what lies outside the picture is black.
    static void KeepPicture(const XwdPicture& picture, const std::string& name);
    static void KeepPicturePart(const XwdPicture& picture, const Rect& area, const std::string& name);
    // DumpWindow and KeepPicture in one: a window's own pixels (a layered window's without the
    // desktop behind it).
    void KeepWindowScreenshot(platform::WindowHandle window, const std::string& name) const;
    // The part of the screen as the compositor drew it (layered windows over what lies below),
    // kept as artefacts/NAME.
    void KeepScreenArea(const Rect& area, const std::string& name) const;

private:
    std::vector<std::string> tools_;
    std::unique_ptr<XvfbDesktop> desktop_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
