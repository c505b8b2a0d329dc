/*
 * Holds the process-wide login session and copies it from and to the remembered account in the
 * settings.
 */
#include "online/account/AccountSession.h"

AccountSession gAccountSession;

bool IsLoggedIn() { return !gAccountSession.userId.empty() && !gAccountSession.token.empty(); }

void ClearSessionToken() { gAccountSession.token.clear(); }

void ApplyRememberedAccount(const Settings& settings) {
    gAccountSession.userName = settings.account.userName;
    gAccountSession.userId = settings.account.userId;
    gAccountSession.token = settings.account.token;
}

void CollectRememberedAccount(Settings& settings) {
    if (!settings.rememberMe) {
        // Overwrites what the settings held from earlier, so switching the option off also drops a
        // previously remembered name, id and token.
        settings.account = RememberedAccount{};
        return;
    }
    settings.account.userName = gAccountSession.userName;
    settings.account.userId = gAccountSession.userId;
    settings.account.token = gAccountSession.token;
}
