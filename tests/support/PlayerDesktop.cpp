/*
 * Runs programs on a virtual X desktop and observes them from outside, through X tools, screen
 * reads and the raw file the sound device writes. SetUp must have made the desktop before anything
 * is started or queried, and the sound device has to be chosen before Start, which puts its
 * configuration path into the child's environment. Most checks are single looks at the current
 * state; the waiting methods repeat such a look through WaitFor until it gives the wanted answer
 * or time runs out.
 */
#include "tests/support/PlayerDesktop.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "tests/support/ProcessThreads.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/ScreenArtefacts.h"
#include "tests/support/WavWriter.h"

std::string LastHeard(const std::string& raw, std::size_t frames) {
    // Four bytes a frame, two 16-bit channels: the default 2400 frames make a window of 9600
    // bytes.
    const std::size_t window = frames * 4;
    std::ifstream in(raw, std::ios::binary | std::ios::ate);
    // Opening at the end makes tellg the file's size; a file that does not exist yet counts as
    // empty, so a wait can begin before the player has opened its device.
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    if (size < static_cast<std::streamoff>(window)) return "nothing";
    // The size is rounded down to a whole frame, since the writer may be in the middle of one: at
    // 9603 bytes the window starts at 0, not 3, and the samples stay aligned.
    in.seekg((size & ~std::streamoff{3}) - static_cast<std::streamoff>(window));
    std::string bytes(window, '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(window))) return "nothing";
    const auto at = [&](std::size_t i) {
        return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                         (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
    };
    // Left and right are compared alike, so a steady tone with different channel values is also
    // "mixed".
    const std::int16_t first = at(0);
    for (std::size_t i = 0; i < window; i += 2)
        if (at(i) != first) return "mixed";
    return std::to_string(first);
}

PlayerDesktop::PlayerDesktop(std::vector<std::string> extraTools) : tools_(std::move(extraTools)) {}

void PlayerDesktop::SetUp() {
    std::vector<std::string> tools = {"xdotool", "xwininfo"};
    tools.insert(tools.end(), tools_.begin(), tools_.end());
    // Returning here leaves desktop_ null, so nothing that uses the desktop may run afterwards.
    if (!RequireDesktopTools(tools)) return;
    desktop_ = std::make_unique<XvfbDesktop>();
    ASSERT_TRUE(desktop_->ok());
    // The runtime folder holds the player's endpoints, which it keeps private.
    ::chmod(dir_.path().c_str(), 0700);
}

void PlayerDesktop::UseFileDevice() {
    // The path is kept in raw_ because WaitHeard reads it; the null slave takes the sound, so no
    // hardware is needed and the samples end up in the file.
    raw_ = dir_.File("device.raw");
    UseAlsaConfig("pcm.!default {\n  type file\n  slave { pcm { type null } }\n  file \"" + raw_ +
                  "\"\n  format \"raw\"\n}\n");
}

void PlayerDesktop::UseNullDevice() { UseAlsaConfig("pcm.!default {\n  type null\n}\n"); }

// Only the path is remembered here. Start passes it on as ALSA_CONFIG_PATH, so a later call does
// not reach a player that is already running.
void PlayerDesktop::UseAlsaConfig(const std::string& text) { alsa_ = dir_.Write("asound.conf", text); }

std::string PlayerDesktop::WriteSong(const std::string& name, std::uint32_t seconds) const {
    WavOptions wav;
    wav.rate = 48000;
    return dir_.Write(name, MakeWavWithFrames(wav, 48000 * seconds));
}

void PlayerDesktop::WriteConfig(const std::string& json) const {
    dir_.Write("data/KELVARO/SYSTEM/CONFIG", json);
}

std::unique_ptr<ChildProcess> PlayerDesktop::Start(std::vector<std::string> args, const Env& env) const {
    // Without a session bus libdbus would fork a bus launcher for the tray icon's first call and
    // wait on its pipe before the first window; under the sanitizers on a loaded machine that
    // child was seen never to answer. A bus address that is not there fails at once instead; the
    // tray tests give their own bus.
    ChildProcess::Options options{.args = std::move(args),
                                  .env = {{"DISPLAY", desktop_->display()},
                                          {"QT_QPA_PLATFORM", "xcb"},
                                          {"HOME", dir_.path()},
                                          {"XDG_DATA_HOME", dir_.File("data")},
                                          {"XDG_RUNTIME_DIR", dir_.path()},
                                          {"KELVARO_API_BASE", ""},
                                          {"ALSA_CONFIG_PATH", alsa_},
                                          {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir_.File("no-session-bus")}}};
    // Applied last, so that a test's value wins over the default of the same name.
    for (const auto& [name, value] : env) options.env[name] = value;
    return std::make_unique<ChildProcess>(options);
}

std::unique_ptr<ChildProcess> PlayerDesktop::StartPlayer(const std::vector<std::string>& files,
                                                         const Env& env) const {
    std::vector<std::string> args = {std::string(KELVARO_BIN_DIR) + "/kelvaro"};
    args.insert(args.end(), files.begin(), files.end());
    return Start(std::move(args), env);
}

bool PlayerDesktop::WaitHeard(const std::string& value, std::size_t frames) const {
    // The comparison is on text, so a test can wait for "mixed" or "nothing" as well as for a
    // sample value such as "1000".
    return WaitFor([&] { return LastHeard(raw_, frames) == value; });
}

bool PlayerDesktop::WaitHeardOn(const std::string& raw, const std::string& value) const {
    return WaitFor([&] { return LastHeard(raw) == value; });
}

// The title goes into a regular expression anchored at both ends: a longer title that merely
// contains it does not match, but characters special to such expressions keep their special
// meaning.
std::string PlayerDesktop::WaitForWindow(const std::string& title, bool shown, int timeoutMs) const {
    std::string found;
    WaitFor(
        [&] {
            std::string out;
            Xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"}, &out);
            // With several matches the first id is taken. The exit status is not looked at; the
            // output alone decides, and no output means that no such window is visible.
            if (shown && !out.empty()) found = out.substr(0, out.find('\n'));
            if (!shown && out.empty()) found = "gone";
            return !found.empty();
        },
        timeoutMs);
    return found;
}

std::string PlayerDesktop::WindowsOf(const ChildProcess& process) const {
    std::string ids;
    Xdotool({"search", "--onlyvisible", "--pid", std::to_string(process.pid())}, &ids);
    return ids;
}

std::vector<int> PlayerDesktop::Place(const std::string& id) const {
    const std::string info = WindowInfo(id);
    std::vector<int> out;
    for (const char* name : {"Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:"})
        out.push_back(Field(info, name));
    return out;
}

std::vector<std::string> PlayerDesktop::StackingOrder() const {
    std::string out;
    std::vector<std::string> order;
    if (desktop_->Run({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"}, &out) != 0) return order;
    // xprop prints the ids in hexadecimal and xdotool in decimal, so they are converted to compare
    // equal as text: 0x1400003 becomes "20971523".
    for (std::size_t at = out.find("0x"); at != std::string::npos; at = out.find("0x", at + 2))
        order.push_back(std::to_string(std::strtoul(out.c_str() + at, nullptr, 16)));
    return order;
}

int PlayerDesktop::StackingIndex(const std::vector<std::string>& order, const std::string& id) {
    const auto it = std::find(order.begin(), order.end(), id);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

bool PlayerDesktop::HasWindowState(const std::string& id, const std::string& state) const {
    std::string out;
    desktop_->Run({"xprop", "-id", id, "_NET_WM_STATE"}, &out);
    // The state's name ends at a comma or the line's end: ABOVE is not ABOVE_...
    for (std::size_t at = out.find(state); at != std::string::npos; at = out.find(state, at + 1)) {
        const std::size_t end = at + state.size();
        if (end == out.size() || out[end] == ',' || out[end] == '\n') return true;
    }
    return false;
}

std::string PlayerDesktop::Report(const ChildProcess& player) {
    return "standard error:\n" + player.Stderr() + "\n" + DescribeProcessThreads(player.pid());
}

int PlayerDesktop::Xdotool(std::vector<std::string> args, std::string* out) const {
    args.insert(args.begin(), "xdotool");
    return desktop_->Run(std::move(args), out);
}

void PlayerDesktop::ClickAt(std::int32_t x, std::int32_t y, int button) const {
    // A failed assertion leaves only this helper; the calling test goes on unless it checks for
    // the fatal failure itself.
    ASSERT_EQ(Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", std::to_string(button)}),
              0);
}

void PlayerDesktop::PointerAt(std::int32_t x, std::int32_t y) const {
    ASSERT_EQ(Xdotool({"mousemove", std::to_string(x), std::to_string(y)}), 0);
}

int PlayerDesktop::Field(const std::string& info, const std::string& name) {
    const std::size_t at = info.find(name);
    // atoi skips the blanks after the name and stops at the first character that is no digit. A
    // coordinate of -1 cannot be told from a missing field.
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + name.size());
}

std::string PlayerDesktop::WindowInfo(const std::string& id) const {
    std::string info;
    return desktop_->Run({"xwininfo", "-id", id}, &info) == 0 ? info : std::string();
}

bool PlayerDesktop::DumpWindow(const std::string& id, XwdPicture& picture) const {
    const std::string shot = dir_.File("window.xwd");
    // Each dump overwrites the same file, so the picture is loaded before the next one is taken.
    return desktop_->Run({"xwd", "-id", id, "-silent", "-out", shot}) == 0 && picture.Load(shot);
}

std::vector<std::uint32_t> PlayerDesktop::ScreenArea(std::int32_t x0, std::int32_t y0, std::int32_t w,
                                                     std::int32_t h) const {
    XwdPicture screen;
    // An area reaching past the right or bottom edge is refused whole rather than cut, so a result
    // that is not empty has w * h pixels.
    if (!desktop_->ReadScreen(screen) || x0 + w > screen.w || y0 + h > screen.h) return {};
    return OpaquePixels(screen, x0, y0, w, h);
}

std::vector<std::uint32_t> PlayerDesktop::SettledArea(std::int32_t x0, std::int32_t y0, std::int32_t w,
                                                      std::int32_t h) const {
    // About six seconds of reads a tenth apart: the fades and zooms take a fraction of that.
    std::vector<std::uint32_t> pixels, previous;
    // The first good read has only an empty one to compare with, so at least two are needed.
    // Failed reads come back empty and never count as settled, even when two follow each other.
    for (int i = 0; i < 60 && (pixels.empty() || pixels != previous); ++i) {
        previous = std::move(pixels);
        platform::SleepMs(100);
        platform::PumpMessages();
        pixels = ScreenArea(x0, y0, w, h);
    }
    return pixels;
}

// An empty area counts as one colour, which is why WaitDrawn rules out a failed read first.
bool PlayerDesktop::OneColour(const std::vector<std::uint32_t>& pixels) {
    for (const std::uint32_t p : pixels)
        if (p != pixels.front()) return false;
    return true;
}

bool PlayerDesktop::WaitDrawn(std::int32_t x0, std::int32_t y0, std::int32_t w, std::int32_t h, bool drawn,
                              int timeoutMs) const {
    return WaitFor(
        [&] {
            const std::vector<std::uint32_t> pixels = ScreenArea(x0, y0, w, h);
            // With drawn true this needs OneColour to be false, with drawn false it needs it to be
            // true.
            return !pixels.empty() && OneColour(pixels) != drawn;
        },
        timeoutMs);
}

void PlayerDesktop::KeepScreenArea(std::int32_t x0, std::int32_t y0, std::int32_t w, std::int32_t h,
                                   const std::string& name) const {
    const std::vector<std::uint32_t> pixels = ScreenArea(x0, y0, w, h);
    ASSERT_FALSE(pixels.empty()) << "the screen cannot be read for " << name;
    KeepArtefact(pixels, w, h, name);
}

void PlayerDesktop::KeepSettledArea(std::int32_t x0, std::int32_t y0, std::int32_t w, std::int32_t h,
                                    const std::string& name) const {
    const std::vector<std::uint32_t> pixels = SettledArea(x0, y0, w, h);
    ASSERT_FALSE(pixels.empty()) << "the screen cannot be read for " << name;
    KeepArtefact(pixels, w, h, name);
}

bool PlayerDesktop::OpenOptionsFromTheMainMenu(std::int32_t& x, std::int32_t& y) const {
    std::string id;
    // Three tries at most, each waiting up to five seconds for the window instead of the usual
    // guard, so that a lost menu is soon opened again.
    for (int attempt = 0; attempt < 3 && id.empty(); ++attempt) {
        ClickAt(420, 120, 3);
        platform::SleepMs(800);
        if (Xdotool({"key", "--delay", "60", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return"}) != 0)
            return false;
        id = WaitForWindow("配置", true, 5000);
        // Closes a menu that may still be open, so the next right click starts afresh and the
        // seven Down keys count from the top again.
        if (id.empty()) Xdotool({"key", "Escape"});
    }
    if (id.empty()) return false;
    const std::string info = WindowInfo(id);
    x = Field(info, "Absolute upper-left X:");
    y = Field(info, "Absolute upper-left Y:");
    // Field gives -1 when xwininfo failed or lacks the line; such a corner would send later clicks
    // to the wrong place.
    if (x < 0 || y < 0) return false;
    platform::SleepMs(500);
    return true;
}
