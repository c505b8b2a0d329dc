#pragma once

#include <string>
#include <string_view>
#include <vector>

// The MIME types the system's shared-mime-info database gives a file extension, read from the
// "globs2" files of the system's data folders ("weight:type:glob[:flags]" lines). Any thread.

// The types whose glob is exactly "*.<extension>" (compared without case unless the line says
// "cs"), first folder first, each once. When some of them are audio/ types only those are kept:
// a music player takes .ogg as audio/ogg, not as video/ogg.
std::vector<std::string> MimeTypesFromGlobs(std::string_view globsText, std::string_view extension);

// The globs2 files of every system data folder (platform::SystemDataFolders), first folder
// first, as one text for MimeTypesFromGlobs; a file that cannot be read is left out.
std::string ReadSystemGlobs();

// The program's own type for an extension that the system has none for: "audio/x-kelvaro-EXT".
std::string OwnMimeTypeOf(std::string_view extension);
inline constexpr std::string_view kOwnMimeTypePrefix = "audio/x-kelvaro-";
