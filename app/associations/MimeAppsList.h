#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The desktop's list of default handlers (mimeapps.list, a key file): the [Default Applications]
// group holds one line per MIME type, "type=first.desktop;second.desktop;". These functions read
// and change one such line and keep every other line of the text as it was: comments, other
// groups, other types, their order and their spelling. Pure text, any thread.

inline constexpr std::string_view kDefaultApplicationsGroup = "Default Applications";
inline constexpr std::string_view kAddedAssociationsGroup = "Added Associations";
inline constexpr std::string_view kRemovedAssociationsGroup = "Removed Associations";
inline constexpr std::string_view kMimeCacheGroup = "MIME Cache";  // an applications folder's mimeinfo.cache

// The value of the type's line in [Default Applications], read as the desktop reads the file: a
// group named twice is one group, and of a type given twice the last line counts. Nothing when
// there is none.
std::optional<std::string> FindDefaultHandlers(std::string_view text, std::string_view mimeType);

// What becomes of another line of the same type (one before the line the desktop reads, in the
// same group or an earlier one), which other readers may take: given its handlers, its new
// handlers, or nothing to remove it.
using OtherLines = std::function<std::optional<std::string>(std::string_view handlers)>;

// The text with the type's line set to `value`, or removed when value is nothing. The line the
// desktop reads (the last of the type in any [Default Applications] group) is changed where it
// stands; the type's other lines stay as they are, or are changed by `others` when it is given.
// Without any line, a new one goes at the end of the first group; a missing group is added at the
// end of the text. Lines written keep the file's line ends (CRLF when its first line ends so).
std::string SetDefaultHandlers(std::string_view text, std::string_view mimeType,
                               const std::optional<std::string>& value, const OtherLines& others = {});

// Whether the first desktop id in a handler list is `desktopId`.
bool IsFirstHandler(std::string_view handlers, std::string_view desktopId);

// Every type line of the handler groups above, read once, as the desktop reads them (a group named
// twice is one group; of a type given twice the last line counts): for many questions about one
// file without reading it again for each.
class HandlerIndex {
public:
    HandlerIndex() = default;
    explicit HandlerIndex(std::string_view text);
    // The type's handlers in the group; nothing when the group has no line for it.
    std::optional<std::string_view> Find(std::string_view group, std::string_view mimeType) const;
    // Follows a change of the text: the type's line in the group is now `value` (nothing: none).
    void Set(std::string_view group, std::string_view mimeType, const std::optional<std::string>& value);

private:
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> groups_;
};

// The desktop ids of a handler list ("a.desktop;b.desktop;"), empty ones left out.
std::vector<std::string> SplitHandlers(std::string_view handlers);
