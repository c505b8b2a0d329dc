/*
 * Runs SettingsSaveLoop as a child process, kills it after a random pause and then reads its files
 * from this process. The twelve rounds share one folder, so each child starts from what the
 * previous kill left there.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "core/json/JsonDocument.h"
#include "core/settings/SettingsStore.h"
#include "core/settings/VerifyFile.h"
#include "tests/core/SettingsTestFolder.h"
#include "tests/support/ChildProcess.h"

namespace {

using SettingsKill = SettingsTestFolder;

// A process killed with SIGKILL in the middle of saving leaves the old or the new files, never a
// broken one; the next start reads them and clears what the killed save left behind.
TEST_F(SettingsKill, KilledWhileSavingLeavesReadableFiles) {
    // The fixed seed repeats the same pauses of up to 20 milliseconds, though the point the child
    // has reached still varies.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> pause(0, 20000);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        ChildProcess child(ChildProcess::Options{
            .args = {std::string(KELVARO_BIN_DIR) + "/SettingsSaveLoop", KeyFile()},
            .env = {{"XDG_DATA_HOME", temp_.path() + "xdg"}}});
        ASSERT_TRUE(child.started());
        // Waiting for this output is what lets the checks below demand that both files exist.
        ASSERT_TRUE(child.WaitForOutput("saved", false)) << child.Stderr();
        ::usleep(static_cast<useconds_t>(pause(random)));
        child.Signal(SIGKILL);
        // The negative signal number shows that the child was still running when it was killed and
        // had not ended by itself.
        ASSERT_EQ(child.Wait(), -SIGKILL) << child.Stderr();

        Json::Value root;
        ASSERT_TRUE(LoadJsonFile(root, Config()));
        EXPECT_EQ(root["version"].asInt(), 4096);
        EXPECT_GE(root["latest_update_check"].asInt(), 1);
        RememberedAccount account;
        ASSERT_EQ(ReadVerifyFile(Verify(), account), VerifyReadResult::Read);
        EXPECT_EQ(account.userName.substr(0, 4), u"user");
        EXPECT_GE(account.token.size(), 500u);

        Settings loaded;
        // This load plays the next start and has to come before the folder is listed, because it
        // clears the leftovers.
        LoadSettings(loaded);
        EXPECT_EQ(loaded.proxy.password, u"proxy password");
        for (const auto& entry : std::filesystem::directory_iterator(System())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "CONFIG" || name == "VERIFY") << name;
        }
    }
}

}  // namespace
