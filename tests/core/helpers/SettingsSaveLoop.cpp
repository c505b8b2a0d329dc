// Saves the settings over and over until it is killed: the test kills it at random moments and
// checks that the files it leaves always read. Usage: SettingsSaveLoop KEY_FILE (the data folder
// comes from XDG_DATA_HOME). Prints "saved" once the first save is done.
#include <cstdio>
#include <string>

#include "core/settings/DataFolders.h"
#include "core/settings/SettingsStore.h"
#include "core/text/TextConvert.h"
#include "platform/SecretProtection.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    platform::ConfigureSecretProtection(platform::SecretKeySource::KeyFileOnly, argv[1]);
    if (!SetupDataFolders()) return 3;
    LoadSettings();
    gSettings.rememberMe = true;
    gSettings.proxy.useAuth = true;
    gSettings.proxy.password = u"proxy password";
    for (std::int32_t round = 1;; ++round) {
        gSettings.latestUpdateCheck = round;
        gSettings.account.userName = u"user" + Utf8ToWide(std::to_string(round));
        gSettings.account.token = std::u16string(500 + round % 100, u't');
        if (!SaveSettings()) return 4;
        if (round == 1) {
            std::puts("saved");
            std::fflush(stdout);
        }
    }
}
