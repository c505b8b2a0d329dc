#pragma once

#include <string>

#include "core/settings/Settings.h"

// The account the user is logged in with at the service. Filled by the login and by the remembered
// login of the settings (VERIFY); read and written on the UI thread only.
struct AccountSession {
    std::u16string userName;  // as the user typed it
    std::u16string userId;    // the service's id of the user ("id" of the login answer)
    std::u16string token;     // the session token ("token" of the login answer)
};

// The process-wide session.
extern AccountSession gAccountSession;

// Both the user id and the token are there. UI thread.
bool IsLoggedIn();

// Logs out: empties the token, keeps the user name and id. UI thread.
void ClearSessionToken();

// The settings' side: the remembered account becomes the session (also when it is empty, which
// logs out), and the session is what is remembered; without "remember_me" nothing is remembered.
void ApplyRememberedAccount(const Settings& settings);
void CollectRememberedAccount(Settings& settings);
