#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

// A private D-Bus session bus for a test (dbus-daemon on a socket in the test's folder), with the
// tests' own stand-in StatusNotifierWatcher on it (tests/support/tray_watcher.py, run by the
// system python3 with python3-dbus and python3-gi). Both are stopped by their process ids. Waits
// are bounded hang guards.
class PrivateSessionBus {
public:
    // The programs the bus and the watcher need; the first one missing, or empty.
    static std::string MissingTool();

    // Starts the bus in the folder (which must exist) and the watcher on it; ok() once the
    // watcher owns its name.
    explicit PrivateSessionBus(const std::string& folder);
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool ok() const { return ok_; }
    // DBUS_SESSION_BUS_ADDRESS for the programs that are to use it.
    const std::string& address() const { return address_; }

    // Calls a method of the watcher's control object (org.kelvaro.TestWatcher at /Control) with
    // dbus-send's typed arguments ("int32:5"); the reply as dbus-send prints it literally, trimmed.
    // Empty when the call failed.
    std::string CallWatcher(const std::string& method, const std::vector<std::string>& args = {}) const;
    // The items registered with the watcher so far ("SERVICE/PATH", one per line).
    std::string Items() const;
    std::string ToolTip() const { return CallWatcher("ToolTip"); }

private:
    std::unique_ptr<ChildProcess> daemon_;
    std::unique_ptr<ChildProcess> watcher_;
    std::string address_;
    bool ok_ = false;
};
