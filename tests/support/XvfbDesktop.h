#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

struct XwdPicture;

// A display that no server can have: an X server asked for a free number (`-displayfd`, as
// every test desktop starts) takes one below 59536, the last whose TCP port exists. A number a
// server once had, or one that "nobody serves" today, can be given to the next test's server.
inline constexpr const char* kNoSuchDisplay = ":99999";

// A real X desktop for a test: Xvfb on a free display with a window manager (openbox) and a
// compositor (xcompmgr), each started and stopped through its process id. Waits are bounded
// hang guards; nothing depends on how fast the machine is.
class XvfbDesktop {
public:
    // The programs a desktop test needs; the first one missing, or empty when all are there.
    static std::string MissingTool(const std::vector<std::string>& extra = {});
    // The program's full path through PATH; empty when it is not installed.
    static std::string FindProgram(const std::string& program);

    // Starts the three and waits until the window manager and the compositor have announced
    // themselves on the root window. ok() tells whether that happened.
    XvfbDesktop();
    ~XvfbDesktop();
    XvfbDesktop(const XvfbDesktop&) = delete;
    XvfbDesktop& operator=(const XvfbDesktop&) = delete;

    bool ok() const { return ok_; }
    const std::string& display() const { return display_; }

    // Ends the X server under the programs that use it, as when the session ends or the display
    // dies (the server is killed by its process id and waited for). The window manager and the
    // compositor are left to end by themselves; the destructor still stops them.
    void EndServer();

    // Runs a program on this display to its end (bounded); its exit status, -1000 when it hung.
    int Run(std::vector<std::string> args, std::string* out = nullptr) const;
    // Starts a program on this display.
    std::unique_ptr<ChildProcess> Start(std::vector<std::string> args) const;
    // Gives every character of the UTF-8 text that the keyboard map lacks a key code of its own,
    // before `xdotool type` types it. Left to itself, xdotool maps a spare key code to such a
    // character for its keystroke and back right after; a program that reads the keyboard map
    // late (a loaded machine) then finds the key code empty, and the character is lost. False
    // when xmodmap fails or too few key codes are free.
    bool GiveKeysTo(const std::string& text) const;

    // Asks the window manager to put the window (by its X id) in the _NET_WM_STATE states named
    // ("_NET_WM_STATE_FULLSCREEN"; two at most), as a taskbar or a window manager's key does.
    // False when the request could not be sent.
    bool AskWindowState(std::uint64_t window, const std::vector<std::string>& states) const;
    // Asks the window manager to show the desktop (every window hidden until the user brings
    // one back) or to end that, as a taskbar's button does. False when the request could not be
    // sent.
    bool ShowDesktop(bool show) const;

    // Ends the compositor (xcompmgr gives up the _NET_WM_CM_S0 selection as it goes) and waits
    // until no program owns the selection; starts it again and waits until it owns it. False when
    // that did not come.
    bool StopCompositor();
    bool StartCompositor();
    // Whether a compositing manager owns the _NET_WM_CM_S0 selection now.
    bool Composes() const;

    // The screen as it is shown: the memory Xvfb keeps the screen in (what the compositor drew),
    // not a GetImage of the root, which shows redirected windows drawn straight into it with
    // their alpha dropped. False when it cannot be read.
    bool ReadScreen(XwdPicture& picture) const;

private:
    // Waits (bounded) until the window manager announces itself on the root window, starting it
    // again with `args` should it end first. False when none came.
    bool StartWindowManager(const std::vector<std::string>& args);

    // One desktop at a time on this machine: window managers and compositors started side by side
    // have been seen to miss each other's start. Held from the start to the end of the desktop.
    int lockFd_ = -1;
    pid_t xvfb_ = -1;
    std::string fbDir_;
    std::string display_;
    std::unique_ptr<ChildProcess> wm_;
    std::unique_ptr<ChildProcess> compositor_;
    bool ok_ = false;
};

// The pixels of an xwd dump (ZPixmap, 24 or 32 bits per pixel).
struct XwdPicture {
    std::int32_t w = 0, h = 0, bytesPerLine = 0, bitsPerPixel = 0, depth = 0;
    bool lsbFirst = true;
    std::vector<unsigned char> data;
    std::size_t dataStart = 0;

    bool Load(const std::string& path);
    // 0xAARRGGBB; alpha 0xFF for 24-bit pictures.
    std::uint32_t At(std::int32_t x, std::int32_t y) const;
};
