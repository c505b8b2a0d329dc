/*
 * Adds a private session bus to the player desktop and hands its address to each player through
 * the environment.
 */
#include "tests/support/TrayPlayerDesktop.h"

#include <sys/stat.h>

#include "tests/support/RequiredTools.h"

void TrayPlayerDesktop::SetUp() {
    PlayerDesktop::SetUp();
    // A skip or failure in the base's SetUp only returns here, so it must be checked.
    if (IsSkipped() || HasFatalFailure() || !RequireTool(PrivateSessionBus::MissingTool())) return;
    ::mkdir(dir_.File("bus").c_str(), 0700);
    bus_ = std::make_unique<PrivateSessionBus>(dir_.File("bus"));
    ASSERT_TRUE(bus_->ok());
}

std::unique_ptr<ChildProcess> TrayPlayerDesktop::StartPlayer(const std::vector<std::string>& files) const {
    return PlayerDesktop::StartPlayer(files, {{"DBUS_SESSION_BUS_ADDRESS", bus_->address()}});
}
