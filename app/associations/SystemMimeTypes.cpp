#include "app/associations/SystemMimeTypes.h"

#include <algorithm>

#include "app/associations/AssociationFiles.h"
#include "platform/Folders.h"

namespace {

// A globs2 file far larger than any real one is not read.
constexpr std::int64_t kMaxGlobsFileSize = 8 << 20;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool SameWithoutCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

void AddOnce(std::vector<std::string>& types, std::string_view type) {
    if (std::find(types.begin(), types.end(), type) == types.end()) types.emplace_back(type);
}

void CollectFromGlobs(std::string_view text, std::string_view extension, std::vector<std::string>& types) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        // weight:type:glob[:flags[:...]]
        const std::size_t first = line.find(':');
        if (first == std::string_view::npos) continue;
        const std::size_t second = line.find(':', first + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view type = line.substr(first + 1, second - first - 1);
        std::string_view glob = line.substr(second + 1);
        std::string_view flags;
        if (const std::size_t third = glob.find(':'); third != std::string_view::npos) {
            flags = glob.substr(third + 1);
            glob = glob.substr(0, third);
        }
        if (type.empty() || type.starts_with(kOwnMimeTypePrefix) || !glob.starts_with("*.")) continue;
        const std::string_view globExtension = glob.substr(2);
        const bool caseSensitive = flags.find("cs") != std::string_view::npos;
        if (caseSensitive ? globExtension == extension : SameWithoutCase(globExtension, extension))
            AddOnce(types, type);
    }
}

std::vector<std::string> KeepAudio(std::vector<std::string> types) {
    const bool anyAudio =
        std::any_of(types.begin(), types.end(), [](const std::string& t) { return t.starts_with("audio/"); });
    if (anyAudio) std::erase_if(types, [](const std::string& t) { return !t.starts_with("audio/"); });
    return types;
}

}  // namespace

std::vector<std::string> MimeTypesFromGlobs(std::string_view globsText, std::string_view extension) {
    std::vector<std::string> types;
    CollectFromGlobs(globsText, extension, types);
    return KeepAudio(std::move(types));
}

std::string ReadSystemGlobs() {
    std::string all;
    for (const std::string& folder : platform::SystemDataFolders()) {
        std::string text;
        if (ReadTextFile(folder + "mime/globs2", text, kMaxGlobsFileSize) != TextFileRead::Read) continue;
        all += text;
        if (!all.empty() && all.back() != '\n') all += '\n';
    }
    return all;
}

std::string OwnMimeTypeOf(std::string_view extension) {
    std::string type(kOwnMimeTypePrefix);
    for (char c : extension) type += Lower(c);
    return type;
}
