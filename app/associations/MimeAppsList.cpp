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
                               const std::optional<std::string>& value) {
    bool endsWithNewline = false;
    const std::vector<std::string_view> lines = SplitLines(text, endsWithNewline);
    const std::string newLine = value ? std::string(mimeType) + "=" + *value : std::string();

    std::vector<std::string> out;
    out.reserve(lines.size() + 2);
    bool inGroup = false;
    bool sawGroup = false;
    bool written = !value.has_value();  // removing needs no new line
    bool replaced = false;
    // Where the group's last key line is, so that a new line joins it rather than the blank
    // lines that separate it from the next group.
    std::size_t insertAt = 0;
    for (std::string_view line : lines) {
        if (const auto group = GroupOf(line)) {
            if (inGroup && !written) {
                out.insert(out.begin() + static_cast<std::ptrdiff_t>(insertAt), newLine);
                written = true;
            }
            inGroup = *group == kDefaultApplicationsGroup;
            if (inGroup) {
                sawGroup = true;
                insertAt = out.size() + 1;
            }
            out.emplace_back(line);
            continue;
        }
        if (inGroup) {
            if (KeyOf(line) == mimeType) {
                if (!replaced && value) out.push_back(newLine);
                replaced = true;
                written = true;
                insertAt = out.size();
                continue;
            }
            if (!Trim(line).empty()) insertAt = out.size() + 1;
        }
        out.emplace_back(line);
    }
    if (inGroup && !written) {
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(insertAt), newLine);
        written = true;
    }
    if (!sawGroup && value) {
        if (!out.empty() && !Trim(out.back()).empty()) out.emplace_back();
        out.push_back("[" + std::string(kDefaultApplicationsGroup) + "]");
        out.push_back(newLine);
        endsWithNewline = true;
    }

    // A group left empty by a removal goes too (it is the one a first association added), with
    // the blank line that set it apart.
    if (!value && replaced) {
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (GroupOf(out[i]) != kDefaultApplicationsGroup) continue;
            std::size_t end = i + 1;
            while (end < out.size() && Trim(out[end]).empty()) ++end;
            if (end < out.size() && !GroupOf(out[end])) break;
            std::size_t begin = i;
            if (begin > 0 && Trim(out[begin - 1]).empty()) --begin;
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(begin),
                      out.begin() + static_cast<std::ptrdiff_t>(end));
            if (out.empty()) endsWithNewline = true;
            break;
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
