#pragma once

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

// The text with the type's line set to `value`, or removed when value is nothing. The first line
// of the type is replaced in place (later duplicates, which no reader would use, are dropped); a
// new line goes at the end of the group; a missing group is added at the end of the text.
std::string SetDefaultHandlers(std::string_view text, std::string_view mimeType,
                               const std::optional<std::string>& value);

// Whether the first desktop id in a handler list is `desktopId`.
bool IsFirstHandler(std::string_view handlers, std::string_view desktopId);
