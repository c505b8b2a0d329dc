#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The desktop's list of default handlers (mimeapps.list, a key file): the [Default Applications]
// group holds one line per MIME type, "type=first.desktop;second.desktop;". These functions read
// and change one such line and keep every other line of the text as it was: comments, other
// groups, other types, their order and their spelling. Pure text, any thread.

inline constexpr std::string_view kDefaultApplicationsGroup = "Default Applications";

// The value of the type's line in [Default Applications] (the first such line); nothing when
// there is none.
std::optional<std::string> FindDefaultHandlers(std::string_view text, std::string_view mimeType);

// What becomes of a later line of the same type (a second [Default Applications] group, or the
// key twice in one): given its handlers, its new handlers, or nothing to remove it.
using LaterLines = std::function<std::optional<std::string>(std::string_view handlers)>;

// The text with the type's line set to `value`, or removed when value is nothing. The first line
// of the type in any [Default Applications] group is changed where it stands; later lines of the
// type stay as they are, or are changed by `later` when it is given (readers differ in which of
// them they use). Without any line, a new one goes at the end of the first group; a missing group
// is added at the end of the text. Lines written keep the file's line ends (CRLF when its first
// line ends so).
std::string SetDefaultHandlers(std::string_view text, std::string_view mimeType,
                               const std::optional<std::string>& value, const LaterLines& later = {});

// Whether the first desktop id in a handler list is `desktopId`.
bool IsFirstHandler(std::string_view handlers, std::string_view desktopId);
