#include "app/associations/MimeAppsList.h"

#include <algorithm>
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
    // As the desktop's key file reader takes it: a group named twice is one group, and of a key
    // given twice the last line counts.
    bool endsWithNewline = false;
    bool inGroup = false;
    std::optional<std::string> found;
    for (std::string_view line : SplitLines(text, endsWithNewline)) {
        if (const auto group = GroupOf(line)) {
            inGroup = *group == kDefaultApplicationsGroup;
            continue;
        }
        std::string_view value;
        if (inGroup && KeyOf(line, &value) == mimeType) found = std::string(value);
    }
    return found;
}

namespace {

// One line of the text: what it says, and how it ends ("\r\n", "\n", or nothing for a last line
// without a line end).
struct Line {
    std::string text;
    std::string end;
};

std::vector<Line> LinesWithEnds(std::string_view text) {
    std::vector<Line> lines;
    while (!text.empty()) {
        std::size_t feed = text.find('\n');
        if (feed == std::string_view::npos) {
            lines.push_back({std::string(text), ""});
            break;
        }
        const bool crlf = feed > 0 && text[feed - 1] == '\r';
        lines.push_back({std::string(text.substr(0, crlf ? feed - 1 : feed)), crlf ? "\r\n" : "\n"});
        text.remove_prefix(feed + 1);
    }
    return lines;
}

// The line with its value put in place of the old one: the key, the blanks round "=" and after
// the value stay as the line had them.
std::string WithValue(std::string_view line, std::string_view value) {
    const std::size_t equals = line.find('=');
    std::size_t from = equals + 1;
    while (from < line.size() && (line[from] == ' ' || line[from] == '\t')) ++from;
    std::size_t to = line.size();
    while (to > from && (line[to - 1] == ' ' || line[to - 1] == '\t' || line[to - 1] == '\r')) --to;
    return std::string(line.substr(0, from)) + std::string(value) + std::string(line.substr(to));
}

}  // namespace

std::string SetDefaultHandlers(std::string_view text, std::string_view mimeType,
                               const std::optional<std::string>& value, const OtherLines& others) {
    const std::vector<Line> lines = LinesWithEnds(text);
    // Lines the program adds end as the file's own lines do, and the text ends as it did: with a
    // line end, or without one after its last line.
    const std::string eol = !lines.empty() && lines.front().end == "\r\n" ? "\r\n" : "\n";
    const bool endsWithLineEnd = text.empty() || text.back() == '\n';
    const auto lineOf = [&](const std::string& handlers) { return Line{std::string(mimeType) + "=" + handlers, eol}; };

    // The type's lines, the last of them the one the desktop reads, and where a new line goes:
    // after the last key line of the first group, not among the blank lines that set it apart
    // from the next one.
    constexpr std::size_t kNone = std::string_view::npos;
    std::vector<bool> isTypeLine(lines.size(), false);  // by line, so that a type listed often stays linear
    std::size_t target = kNone;
    std::size_t insertAfter = kNone;
    {
        bool inGroup = false;
        bool inFirst = false;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (const auto group = GroupOf(lines[i].text)) {
                inGroup = *group == kDefaultApplicationsGroup;
                inFirst = inGroup && insertAfter == kNone;
                if (inFirst) insertAfter = i;
                continue;
            }
            if (!inGroup) continue;
            if (KeyOf(lines[i].text) == mimeType) {
                isTypeLine[i] = true;
                target = i;
            }
            if (inFirst && !Trim(lines[i].text).empty()) insertAfter = i;
        }
    }
    const bool insert = value.has_value() && target == kNone && insertAfter != kNone;

    std::vector<Line> out;
    out.reserve(lines.size() + 3);
    std::size_t header = kNone;          // the current group's header in `out`
    std::vector<std::size_t> lostLines;  // the headers of the groups that lost a line
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (GroupOf(line.text)) {
            header = out.size();
            out.push_back(line);
        } else if (!isTypeLine[i] || (i != target && !others)) {
            out.push_back(line);
        } else {
            std::string_view handlers;
            KeyOf(line.text, &handlers);
            const std::optional<std::string> changed = i == target ? value : others(handlers);
            if (!changed)
                lostLines.push_back(header);
            else if (*changed == handlers)
                out.push_back(line);
            else
                out.push_back({WithValue(line.text, *changed), line.end});
        }
        if (insert && i == insertAfter) out.push_back(lineOf(*value));
    }
    if (value && insertAfter == kNone) {
        if (!out.empty() && !Trim(out.back().text).empty()) out.push_back({"", eol});
        out.push_back({"[" + std::string(kDefaultApplicationsGroup) + "]", eol});
        out.push_back(lineOf(*value));
    }

    // A group left empty by a removal goes too (it is the one a first association added), with
    // the blank line that set it apart. The lines are marked and left out in one pass: a file of
    // many such groups is not copied again for each of them.
    std::vector<bool> drop(out.size(), false);
    for (std::size_t at = 0; at < lostLines.size(); ++at) {
        const std::size_t i = lostLines[at];
        if (i == kNone || (at > 0 && lostLines[at - 1] == i)) continue;
        std::size_t end = i + 1;
        while (end < out.size() && Trim(out[end].text).empty()) ++end;
        if (end < out.size() && !GroupOf(out[end].text)) continue;
        const std::size_t begin = i > 0 && Trim(out[i - 1].text).empty() ? i - 1 : i;
        std::fill(drop.begin() + static_cast<std::ptrdiff_t>(begin), drop.begin() + static_cast<std::ptrdiff_t>(end),
                  true);
    }

    std::vector<const Line*> kept;
    kept.reserve(out.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        if (!drop[i]) kept.push_back(&out[i]);
    std::string result;
    result.reserve(text.size() + 256);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        result += kept[i]->text;
        // Every line but the last ends; the last one as the text's last line did.
        const bool last = i + 1 == kept.size();
        if (last && !endsWithLineEnd) break;
        result += kept[i]->end.empty() ? eol : kept[i]->end;
    }
    return result;
}

bool IsFirstHandler(std::string_view handlers, std::string_view desktopId) {
    const std::size_t end = handlers.find(';');
    return Trim(handlers.substr(0, end)) == desktopId;
}

HandlerIndex::HandlerIndex(std::string_view text) {
    bool endsWithNewline = false;
    std::map<std::string, std::string, std::less<>>* group = nullptr;
    for (std::string_view line : SplitLines(text, endsWithNewline)) {
        if (const auto name = GroupOf(line)) {
            const bool known = *name == kDefaultApplicationsGroup || *name == kAddedAssociationsGroup ||
                               *name == kRemovedAssociationsGroup || *name == kMimeCacheGroup;
            group = known ? &groups_[std::string(*name)] : nullptr;
            continue;
        }
        std::string_view value;
        const auto key = KeyOf(line, &value);
        if (group && key) (*group)[std::string(*key)] = std::string(value);
    }
}

std::optional<std::string_view> HandlerIndex::Find(std::string_view group, std::string_view mimeType) const {
    const auto inGroup = groups_.find(group);
    if (inGroup == groups_.end()) return std::nullopt;
    const auto line = inGroup->second.find(mimeType);
    if (line == inGroup->second.end()) return std::nullopt;
    return std::string_view(line->second);
}

void HandlerIndex::Set(std::string_view group, std::string_view mimeType, const std::optional<std::string>& value) {
    auto& lines = groups_[std::string(group)];
    if (value)
        lines[std::string(mimeType)] = *value;
    else if (const auto line = lines.find(mimeType); line != lines.end())
        lines.erase(line);
}

std::vector<std::string> SplitHandlers(std::string_view handlers) {
    std::vector<std::string> ids;
    while (!handlers.empty()) {
        const std::size_t end = handlers.find(';');
        const std::string_view id = Trim(handlers.substr(0, end));
        if (!id.empty()) ids.emplace_back(id);
        if (end == std::string_view::npos) break;
        handlers.remove_prefix(end + 1);
    }
    return ids;
}
