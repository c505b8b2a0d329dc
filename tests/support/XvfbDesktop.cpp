#include "tests/support/XvfbDesktop.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "core/text/TextConvert.h"
#include "platform/Clock.h"

namespace {

// Prints the window that owns the compositing manager's selection of screen 0 (0 for none).
constexpr const char* kSelectionOwnerScript =
    "import ctypes\n"
    "x = ctypes.CDLL('libX11.so.6')\n"
    "x.XOpenDisplay.restype = ctypes.c_void_p\n"
    "x.XInternAtom.restype = ctypes.c_ulong\n"
    "x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]\n"
    "x.XGetSelectionOwner.restype = ctypes.c_ulong\n"
    "x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]\n"
    "d = x.XOpenDisplay(None)\n"
    "print(x.XGetSelectionOwner(d, x.XInternAtom(d, b'_NET_WM_CM_S0', 0)) if d else 0)\n";

// Sends the root window a client message as pagers and taskbars do: of type argv[2] about the
// window argv[1] (0: the root itself), its values argv[3:] (numbers, or atoms by name); exits 1
// when the display cannot be opened.
constexpr const char* kRootMessageScript =
    "import ctypes, sys\n"
    "x = ctypes.CDLL('libX11.so.6')\n"
    "x.XOpenDisplay.restype = ctypes.c_void_p\n"
    "x.XInternAtom.restype = ctypes.c_ulong\n"
    "x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]\n"
    "x.XDefaultRootWindow.restype = ctypes.c_ulong\n"
    "x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]\n"
    "x.XFlush.argtypes = [ctypes.c_void_p]\n"
    "class Message(ctypes.Structure):\n"
    "    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),\n"
    "                ('display', ctypes.c_void_p), ('window', ctypes.c_ulong), ('message_type', "
    "ctypes.c_ulong),\n"
    "                ('format', ctypes.c_int), ('l', ctypes.c_long * 5)]\n"
    "class Event(ctypes.Union):\n"
    "    _fields_ = [('xclient', Message), ('pad', ctypes.c_long * 24)]\n"
    "x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, "
    "ctypes.POINTER(Event)]\n"
    "d = x.XOpenDisplay(None)\n"
    "if not d: sys.exit(1)\n"
    "root = x.XDefaultRootWindow(d)\n"
    "e = Event()\n"
    "e.xclient.type = 33\n"
    "e.xclient.window = int(sys.argv[1]) or root\n"
    "e.xclient.message_type = x.XInternAtom(d, sys.argv[2].encode(), 0)\n"
    "e.xclient.format = 32\n"
    "for i, v in enumerate(sys.argv[3:8]):\n"
    "    e.xclient.l[i] = int(v) if v.isdigit() else x.XInternAtom(d, v.encode(), 0)\n"
    "x.XSendEvent(d, root, 0, (1 << 19) | (1 << 20), ctypes.byref(e))\n"
    "x.XFlush(d)\n";

// The window manager's configuration for the tests: the system's own with no key bound, so that
// every key combination is free for the program under test (openbox's defaults take Ctrl+Alt+
// arrows and others). Written into `folder`; empty when it cannot be.
std::string WriteWindowManagerConfig(const std::string& folder) {
    std::ifstream in("/etc/xdg/openbox/rc.xml");
    std::string rc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t open = rc.find("<keyboard>");
    const std::size_t close = rc.find("</keyboard>");
    if (open == std::string::npos || close == std::string::npos || close < open) return {};
    rc.replace(open, close - open, "<keyboard>\n");
    const std::string path = folder + "/openbox-rc.xml";
    std::ofstream out(path);
    out << rc;
    return out ? path : std::string();
}

}  // namespace

std::string XvfbDesktop::FindProgram(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    const std::string rest = path;
    for (std::size_t start = 0; start <= rest.size();) {
        const std::size_t end = rest.find(':', start);
        const std::string folder =
            rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0)
            return folder + "/" + program;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

std::string XvfbDesktop::MissingTool(const std::vector<std::string>& extra) {
    std::vector<std::string> tools{"Xvfb", "openbox", "xcompmgr", "xprop", "python3"};
    tools.insert(tools.end(), extra.begin(), extra.end());
    for (const std::string& tool : tools)
        if (FindProgram(tool).empty()) return tool;
    return {};
}

XvfbDesktop::XvfbDesktop() {
    const std::string lockPath = "/tmp/kelvaro-test-desktop-" + std::to_string(::getuid()) + ".lock";
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ >= 0) ::flock(lockFd_, LOCK_EX);
    char folder[] = "/tmp/kelvaro-xvfb-XXXXXX";
    if (::mkdtemp(folder)) fbDir_ = folder;
    int fds[2];
    if (::pipe(fds) != 0) return;
    xvfb_ = ::fork();
    if (xvfb_ == 0) {
        // A test killed on its time-out takes its programs with it instead of leaving them running.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        // -fbdir keeps the screen's memory in a file: what the compositor put on the screen, read
        // without asking the server (whose GetImage paints redirected windows in again).
        // -noreset: by default the server resets when its last client leaves, and one of the
        // desktop's own probes (xprop, the selection check) leaving while openbox or xcompmgr
        // connects drops that program's new connection, and it ends without a word.
        if (fbDir_.empty())
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset", "-br", "-screen",
                     "0", "1024x768x24", static_cast<char*>(nullptr));
        else
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset", "-br", "-screen",
                     "0", "1024x768x24", "-fbdir", fbDir_.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (xvfb_ > 0) {
        // Xvfb writes its display number once it accepts connections.
        char c;
        std::string number;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
        if (!number.empty()) display_ = ":" + number;
    }
    ::close(fds[0]);
    if (display_.empty()) return;
    const std::string wmConfig = fbDir_.empty() ? std::string() : WriteWindowManagerConfig(fbDir_);
    const std::vector<std::string> wmArgs = wmConfig.empty()
                                                ? std::vector<std::string>{"openbox", "--sm-disable"}
                                                : std::vector<std::string>{"openbox", "--sm-disable",
                                                                           "--config-file", wmConfig};
    wm_ = Start(wmArgs);
    compositor_ = Start({"xcompmgr"});
    ok_ = StartWindowManager(wmArgs);
    if (!ok_) return;
    // The compositor composes once it owns the _NET_WM_CM_S0 selection. One that gave up at its
    // start (it can, when it meets the display while the window manager is still settling) is
    // started again.
    ok_ = false;
    int starts = 1;
    for (int i = 0; i < 500 && !ok_; ++i) {
        ok_ = Composes();
        if (ok_) break;
        if (compositor_->Wait(0).has_value() && starts < 5) {
            std::fprintf(stderr, "xcompmgr ended at its start (%s); starting it again\n",
                         compositor_->Stderr().c_str());
            compositor_ = Start({"xcompmgr"});
            ++starts;
        }
        platform::SleepMs(20);
    }
    if (!ok_)
        std::fprintf(stderr, "no compositor on %s: %s\n", display_.c_str(), compositor_->Stderr().c_str());
}

bool XvfbDesktop::StartWindowManager(const std::vector<std::string>& args) {
    // A hang guard in time, not in tries: on a saturated machine each xprop takes a while itself.
    // One that ended before it announced itself is started again, and says how it ended.
    const std::uint64_t until = platform::NowMs() + 60000;
    int starts = 1;
    for (;;) {
        std::string out;
        Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, &out);
        if (out.find("window id") != std::string::npos) return true;
        const std::optional<int> status = wm_->Wait(0);
        if (status && starts < 5) {
            std::string said = wm_->Stderr();
            while (!said.empty() && said.back() == '\n') said.pop_back();
            std::fprintf(stderr, "openbox ended at its start (status %d: %s); starting it again\n", *status,
                         said.c_str());
            wm_ = Start(args);
            ++starts;
        }
        if (platform::NowMs() >= until) break;
        platform::SleepMs(20);
    }
    const std::optional<int> status = wm_->Wait(0);
    std::fprintf(stderr, "no window manager on %s (%s %d): %s\n", display_.c_str(),
                 status ? "it ended with status" : "still running, started", status ? *status : starts,
                 wm_->Stderr().c_str());
    return false;
}

bool XvfbDesktop::AskWindowState(std::uint64_t window, const std::vector<std::string>& states) const {
    if (states.empty() || states.size() > 2) return false;
    // Add (1) the states, the source a direct user action (2).
    std::vector<std::string> args{"python3", "-c", kRootMessageScript, std::to_string(window), "_NET_WM_STATE", "1"};
    args.insert(args.end(), states.begin(), states.end());
    if (states.size() == 1) args.push_back("0");
    args.push_back("2");
    return Run(std::move(args)) == 0;
}

bool XvfbDesktop::ShowDesktop(bool show) const {
    return Run({"python3", "-c", kRootMessageScript, "0", "_NET_SHOWING_DESKTOP", show ? "1" : "0"}) == 0;
}

bool XvfbDesktop::Composes() const {
    std::string out;
    Run({"python3", "-c", kSelectionOwnerScript}, &out);
    return !out.empty() && out != "0\n";
}

bool XvfbDesktop::StopCompositor() {
    if (compositor_) {
        compositor_->Signal(SIGTERM);
        compositor_->Wait(10000);
        compositor_.reset();
    }
    for (int i = 0; i < 500; ++i) {
        if (!Composes()) return true;
        platform::SleepMs(20);
    }
    return false;
}

bool XvfbDesktop::StartCompositor() {
    if (!compositor_ || compositor_->Wait(0).has_value()) compositor_ = Start({"xcompmgr"});
    for (int i = 0; i < 500; ++i) {
        if (Composes()) return true;
        // One that gave up at its start is started again, as at the desktop's start.
        if (compositor_->Wait(0).has_value()) compositor_ = Start({"xcompmgr"});
        platform::SleepMs(20);
    }
    return false;
}

XvfbDesktop::~XvfbDesktop() {
    compositor_.reset();
    wm_.reset();
    if (xvfb_ > 0) {
        ::kill(xvfb_, SIGTERM);
        ::waitpid(xvfb_, nullptr, 0);
    }
    if (!fbDir_.empty()) {
        ::unlink((fbDir_ + "/Xvfb_screen0").c_str());
        ::unlink((fbDir_ + "/openbox-rc.xml").c_str());
        ::rmdir(fbDir_.c_str());
    }
    if (lockFd_ >= 0) ::close(lockFd_);  // releases the lock
}

void XvfbDesktop::EndServer() {
    if (xvfb_ <= 0) return;
    ::kill(xvfb_, SIGTERM);
    ::waitpid(xvfb_, nullptr, 0);
    xvfb_ = -1;
}

std::unique_ptr<ChildProcess> XvfbDesktop::Start(std::vector<std::string> args) const {
    args[0] = FindProgram(args[0]);
    ChildProcess::Options o;
    o.args = std::move(args);
    o.env["DISPLAY"] = display_;
    return std::make_unique<ChildProcess>(o);
}

int XvfbDesktop::Run(std::vector<std::string> args, std::string* out) const {
    args[0] = FindProgram(args[0]);
    ChildProcess p(ChildProcess::Options{std::move(args), {{"DISPLAY", display_}}, {}, ""});
    const auto status = p.Wait(30000);
    if (out) *out = p.Stdout();
    return status.value_or(-1000);
}

bool XvfbDesktop::GiveKeysTo(const std::string& text) const {
    // The characters beyond ASCII, as code points.
    std::set<char32_t> wanted;
    const std::u16string wide = Utf8ToWide(text);
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t c = wide[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size()) c = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
        if (c >= 0x80) wanted.insert(c);
    }
    if (wanted.empty()) return true;
    // The key codes that carry no symbol at all ("keycode  93 =").
    std::string keys;
    if (Run({"xmodmap", "-pke"}, &keys) != 0) return false;
    std::vector<std::string> bindings;
    std::istringstream lines(keys);
    auto next = wanted.begin();
    for (std::string line; next != wanted.end() && std::getline(lines, line);) {
        std::istringstream words(line);
        std::string keycode, number, equals, symbol;
        if (!(words >> keycode >> number >> equals) || keycode != "keycode" || (words >> symbol)) continue;
        char symbolName[16];
        std::snprintf(symbolName, sizeof symbolName, "U%04X", static_cast<unsigned>(*next++));
        bindings.push_back("-e");
        bindings.push_back("keycode " + number + " = " + symbolName);
    }
    if (next != wanted.end()) return false;
    bindings.insert(bindings.begin(), "xmodmap");
    // One change of the map, announced before any key typed afterwards: a program handles the
    // announcement before those keys, whenever it gets to them.
    return Run(bindings) == 0;
}

bool XvfbDesktop::ReadScreen(XwdPicture& picture) const {
    return !fbDir_.empty() && picture.Load(fbDir_ + "/Xvfb_screen0");
}

bool XwdPicture::Load(const std::string& path) {
    // In one read: the screen's file is megabytes, and tests read it many times a second.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    if (size < 100) return false;
    data.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(data.data()), size)) return false;
    const auto be32 = [&](std::size_t at) {
        return (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) |
               (std::uint32_t{data[at + 2]} << 8) | data[at + 3];
    };
    const std::uint32_t headerSize = be32(0);
    depth = static_cast<std::int32_t>(be32(12));
    w = static_cast<std::int32_t>(be32(16));
    h = static_cast<std::int32_t>(be32(20));
    lsbFirst = be32(28) == 0;
    bitsPerPixel = static_cast<std::int32_t>(be32(44));
    bytesPerLine = static_cast<std::int32_t>(be32(48));
    const std::uint32_t colours = be32(76);
    dataStart = headerSize + std::size_t{colours} * 12;
    return (bitsPerPixel == 32 || bitsPerPixel == 24) && w > 0 && h > 0 &&
           data.size() >= dataStart + std::size_t(bytesPerLine) * h;
}

std::uint32_t XwdPicture::At(std::int32_t x, std::int32_t y) const {
    const std::size_t at = dataStart + std::size_t(y) * bytesPerLine + std::size_t(x) * (bitsPerPixel / 8);
    const unsigned char b0 = data[at], b1 = data[at + 1], b2 = data[at + 2];
    const std::uint32_t rgb = lsbFirst ? (std::uint32_t{b2} << 16) | (std::uint32_t{b1} << 8) | b0
                                       : (std::uint32_t{b0} << 16) | (std::uint32_t{b1} << 8) | b2;
    std::uint32_t alpha = 0xFF;
    if (bitsPerPixel == 32 && depth == 32) alpha = lsbFirst ? data[at + 3] : data[at];
    return (alpha << 24) | rgb;
}
