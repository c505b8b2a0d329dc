#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The texts of the two files the program adds to the desktop for its associations. Pure, any
// thread.

// The program's desktop entry (kelvaro.desktop): it opens a file with the program, names its icon
// (kProgramIconName) and the MIME types it is the handler of. Nothing when the program's path cannot be written into an
// Exec line (a control character in it).
std::optional<std::string> BuildDesktopEntry(std::string_view programPath,
                                             const std::vector<std::string>& mimeTypes);

// The program's own types for extensions the system has no type for: one <mime-type> with a
// comment and the "*.ext" glob each, as a shared-mime-info package.
struct OwnMimeType {
    std::string type;         // audio/x-kelvaro-dtswav
    std::string extension;    // dtswav
    std::string description;  // UTF-8
};
std::string BuildMimePackage(const std::vector<OwnMimeType>& types);
