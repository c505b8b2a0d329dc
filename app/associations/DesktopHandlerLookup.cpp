/*
 * Works out which application opens a MIME type from handler files held as layers, where a layer's
 * position is its importance. ReadHandlerSources does the folder reading and fixes that order;
 * OpeningHandler and OverridingList then only walk the layers, so many types can be looked up
 * after one read. The user's own list is a placeholder layer whose contents the caller passes in,
 * which lets a changed list be tried before it is written. Whether an application is installed is
 * still checked on disk at lookup time.
 */
#include "app/associations/DesktopHandlerLookup.h"

#include <algorithm>

#include "app/associations/AssociationFiles.h"
#include "platform/Folders.h"

namespace {

// A mimeinfo.cache or handler list far larger than any real one is not read.
constexpr std::int64_t kMaxCacheFileSize = 8 << 20;
constexpr std::int64_t kMaxListFileSize = 1 << 20;

// Keeps the first occurrence of an id, so a more important list decides its place. Nothing is
// added when the type has no line.
void AddIds(std::vector<std::string>& to, std::optional<std::string_view> handlers,
            const std::vector<std::string>& blocked) {
    if (!handlers) return;
    for (std::string& id : SplitHandlers(*handlers))
        if (std::find(blocked.begin(), blocked.end(), id) == blocked.end() &&
            std::find(to.begin(), to.end(), id) == to.end())
            to.push_back(std::move(id));
}

// The applications folders, the user's first; each ends with "/".
std::vector<std::string> ApplicationFolders() {
    std::vector<std::string> folders;
    if (const std::string data = platform::UserDataFolder(); !data.empty()) folders.push_back(data + "applications/");
    for (const std::string& folder : platform::SystemDataFolders()) folders.push_back(folder + "applications/");
    return folders;
}

// Whether a desktop file of that id is in one of the folders: "a-b.desktop" may also be
// "a/b.desktop" there.
bool IsInstalledIn(const std::vector<std::string>& folders, std::string_view id) {
    // The id is appended to a folder path, so one with a slash could reach outside that folder.
    if (id.empty() || id.find('/') != std::string_view::npos || id.starts_with('.')) return false;
    std::vector<std::string> names{std::string(id)};
    // For "a-b-c.desktop" the names tried are itself, "a/b-c.desktop" and "a-b/c.desktop".
    for (std::size_t dash = id.find('-'); dash != std::string_view::npos; dash = id.find('-', dash + 1))
        names.push_back(std::string(id.substr(0, dash)) + "/" + std::string(id.substr(dash + 1)));
    for (const std::string& folder : folders)
        for (const std::string& name : names)
            if (FileExists(folder + name)) return true;
    return false;
}

}  // namespace

std::optional<std::string> OpeningHandler(const HandlerIndex& list, const HandlerSources& sources,
                                          std::string_view type, std::string_view passOver) {
    const auto indexOf = [&](const HandlerLayer& layer) -> const HandlerIndex& {
        return layer.usersList ? list : layer.index;
    };
    // Kept across the types: an application removed for a sub-class is not offered again through
    // its parent's added or cached handlers.
    std::vector<std::string> blocked;
    for (const std::string& each : sources.tree.SelfAndParents(type)) {
        std::vector<std::string> candidates;
        // Default handlers are taken without the blocked ids, since a removal does not cancel a
        // default.
        for (const HandlerLayer& layer : sources.layers)
            if (!layer.cache) AddIds(candidates, indexOf(layer).Find(kDefaultApplicationsGroup, each), {});
        for (const HandlerLayer& layer : sources.layers) {
            if (layer.cache) {
                AddIds(candidates, layer.index.Find(kMimeCacheGroup, each), blocked);
                continue;
            }
            // Removals come before the same layer's additions, so an id in both is dropped, while
            // additions from more important layers stay.
            for (std::string& id : SplitHandlers(indexOf(layer).Find(kRemovedAssociationsGroup, each).value_or("")))
                blocked.push_back(std::move(id));
            AddIds(candidates, indexOf(layer).Find(kAddedAssociationsGroup, each), blocked);
        }
        // With "gone.desktop;b.desktop" and the first not installed, b.desktop is returned; when
        // none qualifies, the next parent type is tried.
        for (const std::string& id : candidates)
            if (id != passOver && sources.installed && sources.installed(id)) return id;
    }
    return std::nullopt;
}

// A line with an empty value counts too, because only its presence is tested.
std::string OverridingList(const HandlerSources& sources, std::string_view type) {
    for (const HandlerLayer& layer : sources.layers) {
        if (layer.usersList) return {};
        if (!layer.cache && layer.index.Find(kDefaultApplicationsGroup, type)) return layer.path;
    }
    return {};
}

HandlerSources ReadHandlerSources(std::string_view alwaysInstalled) {
    HandlerSources sources;
    sources.tree = MimeTypeTree(ReadSystemSubclasses());
    const std::vector<std::string> desktops = platform::CurrentDesktopNames();
    const auto add = [&](const std::string& path, bool cache) {
        std::string text;
        // A file that is not read successfully, or is over its size limit, adds no layer.
        if (ReadTextFile(path, text, cache ? kMaxCacheFileSize : kMaxListFileSize) == TextFileRead::Read)
            sources.layers.push_back({HandlerIndex(text), path, false, cache});
    };
    // A folder's lists: the current desktop's first; the user's own list has its place held.
    const auto addLists = [&](const std::string& folder, bool users) {
        for (const std::string& desktop : desktops) add(folder + desktop + "-mimeapps.list", false);
        if (users)
            sources.layers.push_back({HandlerIndex(), folder + "mimeapps.list", true, false});
        else
            add(folder + "mimeapps.list", false);
    };
    // Without a configuration folder there is no placeholder, and the list passed to
    // OpeningHandler goes unused.
    if (const std::string config = platform::UserConfigFolder(); !config.empty()) addLists(config, true);
    for (const std::string& folder : platform::SystemConfigFolders()) addLists(folder, false);
    const std::vector<std::string> folders = ApplicationFolders();
    for (const std::string& folder : folders) {
        addLists(folder, false);
        add(folder + "mimeinfo.cache", true);
    }
    // Folders and id are captured by value because the function outlives this call.
    sources.installed = [folders, own = std::string(alwaysInstalled)](std::string_view id) {
        return id == own || IsInstalledIn(folders, id);
    };
    return sources;
}
