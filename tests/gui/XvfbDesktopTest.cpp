#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/windows/Docking.h"
#include "gui/windows/DockingWindow.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Composition.h"
#include "platform/window/NativeWindow.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

// A real X desktop: Xvfb with a window manager (openbox) and a compositor (xcompmgr), each started
// and stopped by the test through its process id; the pointer is driven with xdotool and the
// screen read back with xwd.
namespace {

// The program's full path through PATH; empty when it is not installed.
std::string FindProgram(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string rest = path;
    for (std::size_t start = 0; start <= rest.size();) {
        const std::size_t end = rest.find(':', start);
        const std::string folder = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0) return folder + "/" + program;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

// Xvfb on a free display; it writes the display number to the pipe once it accepts connections.
class Xvfb {
public:
    Xvfb() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-br", "-screen", "0", "1024x768x24",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid_ > 0) {
            char c;
            std::string number;
            while (::read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
            if (!number.empty()) display_ = ":" + number;
        }
        ::close(fds[0]);
    }
    ~Xvfb() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// The root window's pixels from an xwd dump (ZPixmap, 24 or 32 bits per pixel).
struct Screenshot {
    std::int32_t w = 0, h = 0, bytesPerLine = 0, bitsPerPixel = 0;
    bool lsbFirst = true;
    std::vector<unsigned char> data;
    std::size_t dataStart = 0;

    bool Load(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(in), {});
        if (data.size() < 100) return false;
        const auto be32 = [&](std::size_t at) {
            return (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) | (std::uint32_t{data[at + 2]} << 8) |
                   data[at + 3];
        };
        const std::uint32_t headerSize = be32(0);
        w = static_cast<std::int32_t>(be32(16));
        h = static_cast<std::int32_t>(be32(20));
        lsbFirst = be32(28) == 0;  // byte order
        bitsPerPixel = static_cast<std::int32_t>(be32(44));
        bytesPerLine = static_cast<std::int32_t>(be32(48));
        const std::uint32_t colours = be32(76);
        dataStart = headerSize + std::size_t{colours} * 12;
        return (bitsPerPixel == 32 || bitsPerPixel == 24) && data.size() >= dataStart + std::size_t(bytesPerLine) * h;
    }
    // 0xRRGGBB.
    std::uint32_t At(std::int32_t x, std::int32_t y) const {
        const std::size_t at = dataStart + std::size_t(y) * bytesPerLine + std::size_t(x) * (bitsPerPixel / 8);
        const unsigned char b0 = data[at], b1 = data[at + 1], b2 = data[at + 2];
        return lsbFirst ? (std::uint32_t{b2} << 16) | (std::uint32_t{b1} << 8) | b0
                        : (std::uint32_t{b0} << 16) | (std::uint32_t{b1} << 8) | b2;
    }
};

// A window of one colour: a plain one, or a layered one at the colour's alpha.
class SolidWindow : public GuiWindow {
public:
    explicit SolidWindow(std::uint32_t argb) : argb_(argb) {}
    void Paint() override {
        dirty_ = false;
        if (Hwnd() == platform::kNoWindow) return;
        Canvas& b = BackBuffer(true);
        b.Fill(argb_);
        if (IsLayered()) {
            b.Premultiply();
            PresentLayered(b, *this);
        } else {
            PresentBlt(b, *this, 0, 0, GetWidth(), GetHeight());
        }
    }

private:
    std::uint32_t argb_;
};

class XvfbDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "openbox", "xcompmgr", "xdotool", "xwd", "xprop", "xwininfo"})
            if (FindProgram(tool).empty()) GTEST_SKIP() << tool << " is not installed (tools/setup-deps installs it)";
        xvfb_ = std::make_unique<Xvfb>();
        ASSERT_FALSE(xvfb_->display().empty());
        ::setenv("DISPLAY", xvfb_->display().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        wm_ = Start({"openbox", "--sm-disable"});
        compositor_ = Start({"xcompmgr"});
        // Both are ready once they announce themselves on the root window.
        ASSERT_TRUE(WaitForRootProperty("_NET_SUPPORTING_WM_CHECK", "window id"));
        ASSERT_TRUE(WaitForCompositor());
        ASSERT_TRUE(platform::EnsureGuiApplication());
        Gui::Start();
    }
    void TearDown() override {
        if (!xvfb_) return;
        for (int i = 0; i < 5; ++i) platform::PumpMessages();
        Gui::Shutdown();
        StopGdiplus();
        platform::ShutdownGuiApplication();
        compositor_.reset();
        wm_.reset();
        xvfb_.reset();
    }

    std::unique_ptr<ChildProcess> Start(std::vector<std::string> args) {
        args[0] = FindProgram(args[0]);
        ChildProcess::Options o;
        o.args = std::move(args);
        o.env["DISPLAY"] = xvfb_->display();
        return std::make_unique<ChildProcess>(o);
    }
    int Run(std::vector<std::string> args, std::string* out = nullptr) {
        args[0] = FindProgram(args[0]);
        ChildProcess p(ChildProcess::Options{std::move(args), {{"DISPLAY", xvfb_->display()}}, {}, ""});
        const auto status = p.Wait(30000);
        if (out) *out = p.Stdout();
        return status.value_or(-1000);
    }
    bool WaitForRootProperty(const std::string& name, const std::string& text) {
        for (int i = 0; i < 500; ++i) {
            std::string out;
            Run({"xprop", "-root", name}, &out);
            if (out.find(text) != std::string::npos) return true;
            platform::SleepMs(20);
        }
        return false;
    }
    static bool WaitForCompositor() {
        for (int i = 0; i < 500; ++i) {
            if (platform::IsCompositionAvailable()) return true;
            platform::SleepMs(20);
        }
        return false;
    }

    // Runs the child while the UI loop keeps pumping and ticking (the drag happens inside it).
    void DriveWhilePumping(std::vector<std::string> args) {
        args[0] = FindProgram(args[0]);
        ChildProcess p(ChildProcess::Options{std::move(args), {{"DISPLAY", xvfb_->display()}}, {}, ""});
        for (int i = 0; i < 20000; ++i) {
            platform::PumpMessages();
            Gui::Tick(false);
            if (p.Wait(0).has_value()) break;
            platform::SleepMs(1);
        }
        Settle(50);
    }
    // True once the desktop shows the window mapped with its top-left corner at (x, y).
    bool ShownAt(const GuiWindow& window, std::int32_t x, std::int32_t y) {
        const std::uint64_t id = platform::GetNativeWindowSystemId(window.Hwnd());
        std::string out;
        if (id == 0 || Run({"xwininfo", "-id", std::to_string(id)}, &out) != 0) return false;
        return out.find("IsViewable") != std::string::npos &&
               out.find("Absolute upper-left X:  " + std::to_string(x) + "\n") != std::string::npos &&
               out.find("Absolute upper-left Y:  " + std::to_string(y) + "\n") != std::string::npos;
    }
    // Pumps and ticks until `done` holds (the desktop answers in its own time), at most ~20 s.
    template <class Done>
    static bool PumpUntil(Done done) {
        for (int i = 0; i < 4000; ++i) {
            if (done()) return true;
            platform::PumpMessages();
            Gui::Tick(true);
            platform::SleepMs(5);
        }
        return done();
    }
    // Pumps and ticks a while so that the desktop's answers arrive.
    static void Settle(int rounds) {
        for (int i = 0; i < rounds; ++i) {
            platform::PumpMessages();
            Gui::Tick(true);
            platform::SleepMs(5);
        }
    }

    std::unique_ptr<Xvfb> xvfb_;
    std::unique_ptr<ChildProcess> wm_;
    std::unique_ptr<ChildProcess> compositor_;
};

std::string Xy(std::int32_t x, std::int32_t y) { return std::to_string(x) + " " + std::to_string(y); }

// An xdotool drag from (x, y) by (dx, dy) in small steps.
std::vector<std::string> DragCommand(std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy) {
    std::string script = "xdotool mousemove " + Xy(x, y) + " sleep 0.2 mousedown 1 sleep 0.1";
    for (int step = 1; step <= 8; ++step)
        script += " mousemove " + Xy(x + dx * step / 8, y + dy * step / 8) + " sleep 0.05";
    script += " sleep 0.2 mouseup 1";
    return {"sh", "-c", script};
}

TEST_F(XvfbDesktopTest, TwoDockingWindowsSnapAndMoveTogetherWhenDragged) {
    DockingWindow leader, other;
    leader.SetBounds(100, 100, 200, 80);
    other.SetBounds(500, 300, 150, 80);
    ASSERT_TRUE(leader.Create(false));
    ASSERT_TRUE(other.Create(false));
    Docking::RegisterLeader(&leader);
    Docking::Register(&other);
    // The pointer is only pressed once both windows are on the screen where they were put.
    ASSERT_TRUE(PumpUntil([&] { return ShownAt(leader, 100, 100) && ShownAt(other, 500, 300); }));
    Settle(20);
    ASSERT_EQ(leader.OpenAnimation(), 0);

    // Dragged to 8 pixels right of the leader's visible edge, the other window snaps onto it.
    const Rect before = other.GetRect();
    const std::int32_t targetX = 297 + 8;  // the leader's visible right column is 298
    DriveWhilePumping(DragCommand(before.x + 70, before.y + 40, targetX - before.x, 100 - before.y));
    PumpUntil([&] { return other.GetRect() == Rect{297, 100, 150, 80}; });
    EXPECT_EQ(other.GetRect(), (Rect{297, 100, 150, 80}));
    ASSERT_TRUE(Docking::Touches(leader, other));

    // Dragging the leader takes the docked window along.
    DriveWhilePumping(DragCommand(150, 140, 200, 150));
    platform::ScreenRect native;
    PumpUntil([&] {
        return leader.GetRect() == Rect{300, 250, 200, 80} && other.GetRect() == Rect{497, 250, 150, 80} &&
               platform::GetNativeWindowRect(other.Hwnd(), native) && native == platform::ScreenRect{497, 250, 150, 80};
    });
    EXPECT_EQ(leader.GetRect(), (Rect{300, 250, 200, 80}));
    EXPECT_EQ(other.GetRect(), (Rect{497, 250, 150, 80}));
    ASSERT_TRUE(platform::GetNativeWindowRect(other.Hwnd(), native));
    EXPECT_EQ(native, (platform::ScreenRect{497, 250, 150, 80}));
}

TEST_F(XvfbDesktopTest, ATranslucentWindowCarriesItsPerPixelAlphaToTheDesktop) {
    SolidWindow backdrop(0xFFFFFFFFu);  // opaque white
    backdrop.SetBounds(0, 0, 400, 300);
    ASSERT_TRUE(backdrop.Create(platform::kNoWindow, false, kCreatePopup));
    Settle(20);
    SolidWindow glass(0x80FF0000u);  // red at half alpha
    glass.SetBounds(100, 100, 120, 80);
    glass.SetTopmost(true);
    ASSERT_TRUE(glass.Create(platform::kNoWindow, false, kCreatePopup | kCreateLayered));
    Settle(60);
    ASSERT_TRUE(platform::IsCompositionOn());

    // The desktop's own copy of the window (xwd of the 32-bit window, found by its size): the
    // pixels arrive premultiplied with their alpha, which the compositor blends by.
    TempDir dir;
    const std::string shot = dir.path() + "glass.xwd";
    const std::uint64_t id = platform::GetNativeWindowSystemId(glass.Hwnd());
    ASSERT_NE(id, 0u);
    ASSERT_EQ(Run({"xwd", "-id", std::to_string(id), "-silent", "-out", shot}), 0);
    Screenshot s;
    ASSERT_TRUE(s.Load(shot));
    ASSERT_EQ(s.bitsPerPixel, 32);
    ASSERT_EQ(s.w, 120);
    const std::size_t at = s.dataStart + std::size_t(40) * s.bytesPerLine + std::size_t(60) * 4;
    const std::uint32_t alpha = s.lsbFirst ? s.data[at + 3] : s.data[at];
    EXPECT_NEAR(static_cast<int>(alpha), 0x80, 1);
    EXPECT_NEAR(static_cast<int>(s.At(60, 40) >> 16), 0x80, 1);
    EXPECT_EQ(s.At(60, 40) & 0xFFFF, 0u);

    // The root shows the backdrop beside it.
    const std::string root = dir.path() + "root.xwd";
    ASSERT_EQ(Run({"xwd", "-root", "-silent", "-out", root}), 0);
    Screenshot r;
    ASSERT_TRUE(r.Load(root));
    EXPECT_EQ(r.At(50, 50), 0xFFFFFFu);
}

}  // namespace
