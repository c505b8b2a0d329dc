#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/PlayerDesktop.h"
#include "tests/support/SessionBus.h"

// The player desktop with a private session bus in the test's folder, on which the player puts
// its tray icon and the tests' stand-in watcher answers for the tray.
class TrayPlayerDesktop : public PlayerDesktop {
protected:
    using PlayerDesktop::PlayerDesktop;
    // Skips (or under CI fails) without the bus's tools; starts the desktop and the bus.
    void SetUp() override;
    // The player on the private bus, with the files on its command line.
    std::unique_ptr<ChildProcess> StartPlayer(const std::vector<std::string>& files = {}) const;

    std::unique_ptr<PrivateSessionBus> bus_;
};
