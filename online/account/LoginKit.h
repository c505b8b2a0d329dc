#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The outside login platform: the user's name and password go to the platform's own address
// (never to the music service), which answers with an access token that the login worker then
// exchanges at the service for a session.
//
// The wire form: a GET of KELVARO_LOGIN_BASE + "/idw/login.json" (+ "?app_key=" and the program's
// application key when one is configured) with the name and password as HTTP basic
// authentication (so they are in no address that a record or a proxy's log keeps),
// answered with a JSON object {"result": N, "access_token": "..."}: result 0 or 1 is success,
// anything else a refused name or password.

// The kit's result classes as the login worker reads them.
inline constexpr int kLoginKitSuccess = 0;
inline constexpr int kLoginKitNetworkError = -2;
inline constexpr int kLoginKitRefused = -1;

// The login platform's host part (KELVARO_LOGIN_BASE over the build's default; a trailing "/"
// dropped). Empty when nothing is set. Any thread.
std::string GetLoginBase();
// The application key the platform issued to the program (KELVARO_LOGIN_APP_KEY over the build's
// default); empty when none is configured. Any thread.
std::string GetLoginAppKey();

// Reads the platform's answer body: the result class, and on success the access token (emptied
// first; empty when the answer gave none). A body that is not a JSON object with a numeric
// "result" is a network error: the platform did not answer as the platform. Pure; any thread.
int ParseLoginKitAnswer(const std::vector<std::uint8_t>& body, std::u16string& accessToken);

// The platform login. Worker threads; blocking.
class LoginKit {
public:
    virtual ~LoginKit() = default;
    // One of the result classes above; accessToken is emptied first and holds the platform's
    // token on success (empty when it gave none).
    virtual int Login(std::u16string_view userName, std::u16string_view password,
                      std::u16string& accessToken) = 0;
};

// The kit the login worker uses: the HTTP kit, or the one a test set. With no address set the
// HTTP kit sends nothing and reports a network error.
LoginKit& GetLoginKit();
// Tests: a kit of their own (null: the HTTP kit again). Set while no login runs.
void SetLoginKitForTesting(LoginKit* kit);
