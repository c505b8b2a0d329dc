#pragma once

#include <string>

// The host part ("http://HOST[:PORT]") of the online service and of the lyric server.
// The build sets defaults; KELVARO_API_BASE and KELVARO_LYRIC_BASE override them.
// Empty when neither is set: nothing is then sent anywhere.
std::string GetApiBase();
std::string GetLyricBase();
