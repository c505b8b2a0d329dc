#include "app/associations/MimeAppsList.h"

#include <vector>

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The lines of the text without their line feeds; `endsWithNewline` tells whether the last line
// had one, so that the text comes back byte for byte.
std::vector<std::string_view> SplitLines(std::string_view text, bool& endsWithNewline) {
    std::vector<std::string_view> lines;
    endsWithNewline = text.empty() || text.back() == '\n';
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            lines.push_back(text);
            break;
        }
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The group name of a "[name]" line; nothing for other lines.
std::optional<std::string_view> GroupOf(std::string_view line) {
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
    return line.substr(1, line.size() - 2);
}

// The key of a "key=value" line; nothing for comments, blank lines and groups.
std::optional<std::string_view> KeyOf(std::string_view line, std::string_view* value = nullptr) {
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '#' || trimmed.front() == '[') return std::nullopt;
    const std::size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    if (value) *value = Trim(trimmed.substr(equals + 1));
    return Trim(trimmed.substr(0, equals));
}

}  // namespace

std::optional<std::string> FindDefaultHandlers(std::string_view text, std::string_view mimeType) {
    bool endsWithNewline = false;
    bool inGroup = false;
    for (std::string_view line : SplitLines(text, endsWithNewline)) {
        if (const auto group = GroupOf(line)) {
            inGroup = *group == kDefaultApplicationsGroup;
            continue;
        }
        std::string_view value;
        if (inGroup && KeyOf(line, &value) == mimeType) return std::string(value);
    }
    return std::nullopt;
}

std::string SetDefaultHandlers(std::string_view text, std::string_view mimeType,
                               const std::optional<std::string>& value, const LaterLines& later) {
    bool endsWithNewline = false;
    const std::vector<std::string_view> lines = SplitLines(text, endsWithNewline);
    // Lines the program adds end as the file's own lines do.
    const std::size_t firstFeed = text.find('\n');
    const std::string cr = firstFeed != std::string_view::npos && firstFeed > 0 && text[firstFeed - 1] == '\r'
                               ? std::string("\r")
                               : std::string();
    const auto lineOf = [&](const std::string& handlers) { return std::string(mimeType) + "=" + handlers + cr; };

    std::vector<std::string> out;
    out.reserve(lines.size() + 2);
    bool inGroup = false;
    bool sawGroup = false;
    // An existing line is changed where it stands; a new one is written once, into the first group.
    bool written = !value.has_value() || FindDefaultHandlers(text, mimeType).has_value();
    bool replaced = false;
    std::size_t groupStart = 0;                           // the current group's header in `out`
    std::size_t removedFrom = std::string_view::npos;   // the header of the group that lost the line
    // Where the group's last key line is, so that a new line joins it rather than the blank
    // lines that separate it from the next group.
    std::size_t insertAt = 0;
    for (std::string_view line : lines) {
        if (const auto group = GroupOf(line)) {
            if (inGroup && !written) {
                out.insert(out.begin() + static_cast<std::ptrdiff_t>(insertAt), lineOf(*value));
                written = true;
            }
            inGroup = *group == kDefaultApplicationsGroup;
            if (inGroup) {
                sawGroup = true;
                groupStart = out.size();
                insertAt = out.size() + 1;
            }
            out.emplace_back(line);
            continue;
        }
        std::string_view handlers;
        if (inGroup && KeyOf(line, &handlers) == mimeType) {
            if (!replaced) {
                replaced = true;
                if (value) {
                    out.push_back(lineOf(*value));
                } else {
                    removedFrom = groupStart;
                }
                insertAt = out.size();
                continue;
            }
            // A later line of the same type is kept, changed only as the caller asks.
            if (later) {
                const std::optional<std::string> changed = later(handlers);
                if (changed) out.push_back(lineOf(*changed));
                insertAt = out.size();
                continue;
            }
        }
        if (inGroup && !Trim(line).empty()) insertAt = out.size() + 1;
        out.emplace_back(line);
    }
    if (inGroup && !written) {
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(insertAt), lineOf(*value));
        written = true;
    }
    if (!sawGroup && value) {
        if (!out.empty() && !Trim(out.back()).empty()) out.emplace_back(cr);
        out.push_back("[" + std::string(kDefaultApplicationsGroup) + "]" + cr);
        out.push_back(lineOf(*value));
        endsWithNewline = true;
    }

    // The group left empty by the removal goes too (it is the one a first association added),
    // with the blank line that set it apart.
    if (removedFrom != std::string_view::npos) {
        const std::size_t i = removedFrom;
        std::size_t end = i + 1;
        while (end < out.size() && Trim(out[end]).empty()) ++end;
        if (end >= out.size() || GroupOf(out[end])) {
            std::size_t begin = i;
            if (begin > 0 && Trim(out[begin - 1]).empty()) --begin;
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(begin),
                      out.begin() + static_cast<std::ptrdiff_t>(end));
            if (out.empty()) endsWithNewline = true;
        }
    }

    std::string result;
    for (std::size_t i = 0; i < out.size(); ++i) {
        result += out[i];
        if (i + 1 < out.size() || endsWithNewline) result += '\n';
    }
    return result;
}

bool IsFirstHandler(std::string_view handlers, std::string_view desktopId) {
    const std::size_t end = handlers.find(';');
    return Trim(handlers.substr(0, end)) == desktopId;
}
