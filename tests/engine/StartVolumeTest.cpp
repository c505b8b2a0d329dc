#include <string>

#include "core/settings/SettingsStore.h"
#include "engine/eq/EqLinks.h"
#include "engine/output/DsOutput.h"
#include "engine/player/PlayerCommands.h"
#include "tests/core/SettingsTestFolder.h"

namespace {

// The service start reads the settings with the player's hook in place; the output's gain starts
// at full, as it does when the program starts.
class StartVolume : public SettingsTestFolder {
protected:
    void SetUp() override {
        SettingsTestFolder::SetUp();
        InstallPlayerLinks();
        SetVolume(0.85f);
        SetOutputVolume(1.0f);
    }
    void TearDown() override {
        SettingsTestFolder::TearDown();
        InstallPlayerLinks();
        InstallEqualizerLinks();
        SetVolume(1.0f);
    }
};

// The volume the bar shows is the gain the output plays with, with a settings file or without.
TEST_F(StartVolume, TheVolumeShownIsTheVolumeHeard) {
    struct Case {
        const char* name;
        const char* config;  // null: no file (a new user)
        float volume;
        bool muted;
    };
    const Case cases[] = {
        {"no file", nullptr, 0.85f, false},
        {"another version", "{\"version\": 4097, \"audio_volume\": 0.3}", 0.85f, false},
        {"not a settings file", "not json", 0.85f, false},
        {"a volume", "{\"version\": 4096, \"audio_volume\": 0.4}", 0.4f, false},
        {"muted", "{\"version\": 4096, \"audio_volume\": 0.6, \"audio_mute\": true}", 0.6f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetVolume(0.85f);
        SetOutputVolume(1.0f);
        if (c.config) WriteConfigText(c.config);
        Settings settings;
        LoadSettings(settings);
        EXPECT_FLOAT_EQ(GetVolume(), c.volume);
        EXPECT_EQ(IsMuted(), c.muted);
        EXPECT_FLOAT_EQ(GetOutputVolume(), c.muted ? 0.0f : c.volume);
    }
}

}  // namespace
