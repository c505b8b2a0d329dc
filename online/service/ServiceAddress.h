#pragma once

#include <string>
#include <string_view>

// Where the online service and the lyric server are. Each setting is the host part only
// ("http://HOST[:PORT]"); the build sets defaults, KELVARO_API_BASE and KELVARO_LYRIC_BASE
// override them. Every request path brings its own version: "/0.4/" for the service, "/0.2/" for
// the lyric server. A setting written with a trailing "/" or with its own "/0.4" ("/0.2") is
// taken as its host part, so that no request goes to "/0.4/0.4/". Empty when nothing is set:
// nothing is then sent anywhere. Any thread (the environment is read on each call).
std::string GetApiBase();
std::string GetLyricBase();

// The service's address of an endpoint: the base + "/0.4/" + what follows it
// ("track/get_name/tr1.json"). Empty when no base is set.
std::string ApiUrl(std::string_view endpoint);

// The lyric server's search address: the base + "/0.2/". Empty when no base is set.
std::string LyricSearchUrl();

// The lyric server's signing constant (never sent): KELVARO_LYRIC_KEY over the build's default.
std::string GetLyricKey();
