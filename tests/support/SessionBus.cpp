/*
 * Runs a private message bus and a watcher script on it as two child processes. The constructor
 * starts the bus, reads its address from its output and passes that to the watcher through the
 * environment; ok_ turns true when the watcher reports ready. Later calls each run dbus-send
 * against the same address and hand back its trimmed reply.
 */
#include "tests/support/SessionBus.h"

#include <chrono>
#include <thread>

#include "tests/support/XvfbDesktop.h"

namespace {

constexpr const char* kSystemPython = "/usr/bin/python3";

std::string Trim(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::string PrivateSessionBus::MissingTool() {
    for (const char* tool : {"dbus-daemon", "dbus-send"})
        if (XvfbDesktop::FindProgram(tool).empty()) return tool;
    // Importing the modules in the system interpreter is the test for them, since they are Python
    // packages and not programs that a path search could find.
    ChildProcess probe(
        {.args = {kSystemPython, "-c",
                  "import dbus, dbus.service, dbus.mainloop.glib; from gi.repository import GLib"}});
    // A probe that runs out of time has no exit status and so counts as missing too.
    if (probe.Wait(20000) != std::optional<int>(0)) return "python3-dbus or python3-gi";
    return {};
}

PrivateSessionBus::PrivateSessionBus(const std::string& folder) {
    // With --nofork the daemon stays the child process held here, so ending daemon_ ends the bus.
    // The address goes to standard output (descriptor 1), where it is read below.
    daemon_ = std::make_unique<ChildProcess>(
        ChildProcess::Options{.args = {XvfbDesktop::FindProgram("dbus-daemon"), "--session", "--nofork",
                                       "--nopidfile", "--print-address=1", "--address=unix:dir=" + folder}});
    if (!daemon_->WaitForOutput("unix:", false, 20000)) return;
    // "unix:" may show up before the rest of the address, so this waits for the end of the line,
    // for about 2 seconds at most (200 rounds of 10 ms).
    for (int i = 0; i < 200 && daemon_->Stdout().find('\n') == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string out = daemon_->Stdout();
    address_ = Trim(out.substr(0, out.find('\n')));
    // Each early return leaves ok_ false, and without an address there is no watcher either.
    if (address_.empty()) return;
    watcher_ = std::make_unique<ChildProcess>(ChildProcess::Options{
        .args = {kSystemPython, std::string(KELVARO_SOURCE_DIR) + "/tests/support/tray_watcher.py"},
        .env = {{"DBUS_SESSION_BUS_ADDRESS", address_}}});
    ok_ = watcher_->WaitForOutput("ready", false, 20000);
}

PrivateSessionBus::~PrivateSessionBus() {
    // The watcher first, while the bus it talks on still runs.
    watcher_.reset();
    daemon_.reset();
}

std::string PrivateSessionBus::CallWatcher(const std::string& method,
                                           const std::vector<std::string>& args) const {
    // Without this check dbus-send would be run with an empty bus address.
    if (address_.empty()) return {};
    std::vector<std::string> command = {XvfbDesktop::FindProgram("dbus-send"),
                                        "--session",
                                        "--print-reply=literal",
                                        "--reply-timeout=10000",
                                        "--dest=org.kde.StatusNotifierWatcher",
                                        "/Control",
                                        "org.kelvaro.TestWatcher." + method};
    command.insert(command.end(), args.begin(), args.end());
    ChildProcess call({.args = command, .env = {{"DBUS_SESSION_BUS_ADDRESS", address_}}});
    if (call.Wait(20000) != std::optional<int>(0)) return {};
    return Trim(call.Stdout());
}

std::string PrivateSessionBus::Items() const {
    // "array [ NAME ... ]" as dbus-send prints it: the names alone, one per line.
    std::string reply = CallWatcher("Items");
    std::string items;
    std::size_t at = 0;
    // Splits the reply at white space and drops the array's own words: "array [ a/x b/y ]" becomes
    // "a/x\nb/y\n", and an empty array gives an empty string.
    while ((at = reply.find_first_not_of(" \t\r\n", at)) != std::string::npos) {
        const std::size_t end = reply.find_first_of(" \t\r\n", at);
        const std::string word = reply.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (word != "array" && word != "[" && word != "]") items += word + "\n";
        // The last word runs to the end of the trimmed reply, so there is no position to go on
        // from.
        if (end == std::string::npos) break;
        at = end;
    }
    return items;
}
