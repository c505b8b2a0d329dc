/*
 * Isolates settings tests from the machine they run on. SetUp moves process-wide state (an
 * environment variable, the secret key source, the hooks, gSettings and the data folders) into
 * temp_, and TearDown undoes it. As the whole process shares that state, two such tests must not
 * run at once in one process.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsHooks.h"
#include "core/text/TextConvert.h"
#include "platform/SecretProtection.h"
#include "tests/support/TempDir.h"

// A data folder of the test's own: XDG_DATA_HOME points into a fresh folder, the secrets use a key
// file there (no Secret Service), no settings hook is set, and gSettings starts from the defaults.
class SettingsTestFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // Whether the variable was set is kept apart from its text, so TearDown can tell an unset
        // variable from an empty one.
        hadXdg_ = std::getenv("XDG_DATA_HOME") != nullptr;
        if (hadXdg_) savedXdg_ = std::getenv("XDG_DATA_HOME");
        ::setenv("XDG_DATA_HOME", (temp_.path() + "xdg").c_str(), 1);
        platform::ConfigureSecretProtection(platform::SecretKeySource::KeyFileOnly, KeyFile());
        ClearHooks();
        gSettings = Settings();
        // Asked after the variable is redirected, so the places follow the fresh folder.
        DataFolderPlaces places = CurrentDataFolderPlaces();
        places.programFolder = Utf8ToWide(temp_.path() + "program/");
        // A failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(SetupDataFolders(places));
    }
    void TearDown() override {
        ClearHooks();
        ClearDataFolders();
        gSettings = Settings();
        platform::ConfigureSecretProtection(platform::SecretKeySource::Automatic);
        if (hadXdg_) ::setenv("XDG_DATA_HOME", savedXdg_.c_str(), 1);
        else ::unsetenv("XDG_DATA_HOME");
    }

    static void ClearHooks() {
        // Relies on the groups being numbered from 0 without gaps, with Count last.
        for (int g = 0; g < static_cast<int>(SettingsGroup::Count); ++g) {
            SetSettingsHook(static_cast<SettingsGroup>(g), SettingsHook{});
        }
    }

    std::string KeyFile() const { return temp_.path() + "keys/SECRET.KEY"; }
    std::string System() const { return temp_.path() + "xdg/KELVARO/SYSTEM/"; }
    std::u16string Config() const { return Utf8ToWide(System() + "CONFIG"); }
    std::u16string Verify() const { return Utf8ToWide(System() + "VERIFY"); }
    void WriteConfigText(const std::string& text) const { temp_.Write("xdg/KELVARO/SYSTEM/CONFIG", text); }

    TempDir temp_;

private:
    std::string savedXdg_;
    bool hadXdg_ = false;
};
