#pragma once

#include <string>

namespace platform {

// File names of endpoint sockets: "<class>~<title>.sock", each part either the text with every
// byte outside [A-Za-z0-9._-] written as %XX, or, when that would be longer than 24 characters,
// "+" and 16 hex digits of its 64-bit FNV-1a hash, so that socket paths stay short. Any text gives
// a safe name ("/" and "\0" never survive), the mapping is the same in every process, and every
// endpoint of one class shares the prefix EndpointClassPrefix(class).

std::string EndpointFileName(const std::string& className, const std::string& title);
std::string EndpointClassPrefix(const std::string& className);

inline constexpr const char* kEndpointSuffix = ".sock";

}  // namespace platform
