#include "app/associations/AssociationStore.h"

#include <json/json.h>

#include <algorithm>
#include <optional>

#include "app/associations/AssociationFiles.h"
#include "app/associations/DesktopFilesText.h"
#include "app/associations/FileAssociations.h"
#include "app/associations/FileTypeTable.h"
#include "app/associations/MimeAppsList.h"
#include "app/associations/ProgramIcon.h"
#include "app/associations/SystemMimeTypes.h"
#include "core/json/JsonDocument.h"
#include "core/json/JsonGetters.h"
#include "core/text/TextConvert.h"
#include "core/util/Log.h"
#include "platform/Folders.h"
#include "platform/MimeDatabase.h"

namespace {

// A mimeapps.list or record beyond this is not one the program can have a part in; it is left alone.
constexpr std::int64_t kMaxListFileSize = 1 << 20;

// Set only by tests. UI thread.
bool (*gMimeDatabaseUpdater)(const std::string&) = nullptr;

struct StorePaths {
    std::string mimeAppsList;
    std::string desktopEntry;
    std::string mimeFolder;
    std::string mimePackage;
    std::string record;
    std::string icon;  // empty without an icon to install
};

std::optional<StorePaths> CurrentPaths() {
    const std::string data = platform::UserDataFolder();
    const std::string config = platform::UserConfigFolder();
    if (data.empty() || config.empty()) return std::nullopt;
    return StorePaths{config + "mimeapps.list", data + "applications/" + std::string(kDesktopId),
                      data + "mime", data + "mime/packages/kelvaro.xml",
                      config + "KELVARO/associations.json", ProgramIconPath(data)};
}

// The record: for each type the program took, the line it had before (nothing: it had none).
struct RecordEntry {
    std::string type;
    std::optional<std::string> handlers;
};

bool ReadRecord(const std::string& path, std::vector<RecordEntry>& out) {
    std::string text;
    switch (ReadTextFile(path, text, kMaxListFileSize)) {
        case TextFileRead::Missing:
            return true;
        case TextFileRead::Refused:
            return false;
        case TextFileRead::Read:
            break;
    }
    Json::Value root;
    if (!ParseJsonText(root, text.data(), static_cast<std::int64_t>(text.size())) || !root.isObject())
        return false;
    const Json::Value& list = JsonMember(root, "previous");
    if (!list.isArray()) return false;
    for (const Json::Value& element : list) {
        RecordEntry entry;
        if (!JsonGetString(JsonMember(element, "type"), entry.type) || entry.type.empty()) continue;
        std::string handlers;
        if (JsonGetString(JsonMember(element, "handlers"), handlers)) entry.handlers = handlers;
        const bool known =
            std::any_of(out.begin(), out.end(), [&](const RecordEntry& e) { return e.type == entry.type; });
        if (!known) out.push_back(std::move(entry));
    }
    return true;
}

bool WriteRecord(const std::string& path, const std::vector<RecordEntry>& entries) {
    if (entries.empty()) return RemoveTextFile(path);
    Json::Value root(Json::objectValue);
    Json::Value list(Json::arrayValue);
    for (const RecordEntry& entry : entries) {
        Json::Value element(Json::objectValue);
        element["type"] = entry.type;
        element["handlers"] = entry.handlers ? Json::Value(*entry.handlers) : Json::Value();
        list.append(element);
    }
    root["previous"] = list;
    return WriteTextFile(path, JsonToCompactText(root));
}

std::vector<std::string> SplitHandlers(std::string_view handlers) {
    std::vector<std::string> ids;
    while (!handlers.empty()) {
        const std::size_t end = handlers.find(';');
        const std::string_view id = handlers.substr(0, end);
        if (!id.empty()) ids.emplace_back(id);
        if (end == std::string_view::npos) break;
        handlers.remove_prefix(end + 1);
    }
    return ids;
}

std::string JoinHandlers(const std::vector<std::string>& ids) {
    std::string text;
    for (const std::string& id : ids) text += id + ";";
    return text;
}

bool IsOurs(const std::optional<std::string>& handlers) {
    return handlers && IsFirstHandler(*handlers, kDesktopId);
}

// The handlers with the program first.
std::string WithUsFirst(std::string_view handlers) {
    std::vector<std::string> ids{std::string(kDesktopId)};
    for (std::string& id : SplitHandlers(handlers))
        if (id != kDesktopId) ids.push_back(std::move(id));
    return JoinHandlers(ids);
}

// The handlers without the program; nothing when none is left.
std::optional<std::string> WithoutUs(std::string_view handlers) {
    std::vector<std::string> ids = SplitHandlers(handlers);
    std::erase(ids, std::string(kDesktopId));
    return ids.empty() ? std::nullopt : std::optional<std::string>(JoinHandlers(ids));
}

// The files the program writes besides the list, as they were before a change, so that a change
// that fails on the way puts them back.
class FileSnapshot {
public:
    explicit FileSnapshot(std::vector<std::string> paths) {
        for (std::string& path : paths) {
            if (path.empty()) continue;
            Saved saved{std::move(path), TextFileRead::Missing, {}};
            saved.state = ReadTextFile(saved.path, saved.text, kMaxListFileSize);
            saved_.push_back(std::move(saved));
        }
    }
    // Gives true when a file was put back that differs from what is there now.
    bool Restore() const {
        bool changed = false;
        for (const Saved& saved : saved_) {
            std::string now;
            const TextFileRead state = ReadTextFile(saved.path, now, kMaxListFileSize);
            if (saved.state == TextFileRead::Read && (state != TextFileRead::Read || now != saved.text)) {
                WriteTextFile(saved.path, saved.text);
                changed = true;
            } else if (saved.state == TextFileRead::Missing && state != TextFileRead::Missing) {
                RemoveTextFile(saved.path);
                changed = true;
            }
        }
        return changed;
    }

private:
    struct Saved {
        std::string path;
        TextFileRead state;
        std::string text;
    };
    std::vector<Saved> saved_;
};

// The extension row's description, for the comment of the program's own type.
std::string DescriptionOf(const ExtensionRow& extension) {
    for (int row = 0; row < kFileTypeRows; ++row) {
        const FileTypeRow& type = GetFileTypeRow(row);
        if (type.group != 0 && std::u16string_view(type.key) == extension.key)
            return WideToUtf8(type.description);
    }
    return {};
}

// The system's types, read once for one question or change.
class MimeTypeLookup {
public:
    MimeTypeLookup() : globs_(ReadSystemGlobs()) {}
    std::vector<std::string> Of(std::string_view extension) const {
        std::vector<std::string> types = MimeTypesFromGlobs(globs_, extension);
        if (types.empty()) types.push_back(OwnMimeTypeOf(extension));
        return types;
    }

private:
    std::string globs_;
};

bool IsAssociatedIn(const std::string& mimeApps, const MimeTypeLookup& types, std::string_view extension) {
    for (const std::string& type : types.Of(extension))
        if (!IsOurs(FindDefaultHandlers(mimeApps, type))) return false;
    return true;
}

bool RebuildMimeCache(const std::string& folder) {
    return gMimeDatabaseUpdater ? gMimeDatabaseUpdater(folder) : platform::UpdateMimeDatabase(folder);
}

// The icon the desktop entry names, installed while the entry is there. An icon that cannot be
// written leaves the association as it is: the desktop shows a generic one.
void InstallIcon(const StorePaths& paths, bool wanted) {
    if (paths.icon.empty()) return;
    if (!wanted) {
        if (!RemoveTextFile(paths.icon)) LogLine("%s cannot be removed", paths.icon.c_str());
        return;
    }
    const std::string_view png = ProgramIconPng();
    std::string installed;
    if (ReadTextFile(paths.icon, installed, kMaxListFileSize) == TextFileRead::Read && installed == png) return;
    if (!WriteTextFile(paths.icon, std::string(png))) LogLine("%s cannot be written", paths.icon.c_str());
}

// The desktop entry and the MIME package for what the new list makes ours. The package changes
// the user's MIME cache only when its text changes.
bool WriteDesktopFiles(const StorePaths& paths, const std::string& mimeApps, const MimeTypeLookup& types) {
    std::vector<std::string> ours;
    std::vector<OwnMimeType> own;
    for (const ExtensionRow& extension : ExtensionRows()) {
        for (const std::string& type : types.Of(extension.extension)) {
            if (!IsOurs(FindDefaultHandlers(mimeApps, type))) continue;
            if (std::find(ours.begin(), ours.end(), type) == ours.end()) ours.push_back(type);
            if (type.starts_with(kOwnMimeTypePrefix))
                own.push_back({type, std::string(extension.extension), DescriptionOf(extension)});
        }
    }
    bool ok = true;
    if (ours.empty()) {
        ok = RemoveTextFile(paths.desktopEntry) && ok;
    } else {
        const auto entry = BuildDesktopEntry(platform::ProgramPath(), ours);
        if (!entry) {
            LogLine(
                "the program's path cannot be written into a desktop entry; no file type can be associated");
            return false;
        }
        ok = WriteTextFile(paths.desktopEntry, *entry) && ok;
    }
    InstallIcon(paths, !ours.empty());

    std::string oldPackage;
    const bool hadPackage =
        ReadTextFile(paths.mimePackage, oldPackage, kMaxListFileSize) == TextFileRead::Read;
    if (own.empty()) {
        if (hadPackage) {
            ok = RemoveTextFile(paths.mimePackage) && ok;
            ok = RebuildMimeCache(paths.mimeFolder) && ok;
            // A database of no package at all, which the rebuild leaves, is only clutter.
            platform::RemoveEmptyMimeDatabase(paths.mimeFolder);
        }
    } else {
        const std::string package = BuildMimePackage(own);
        if (!hadPackage || package != oldPackage) {
            ok = WriteTextFile(paths.mimePackage, package) && ok;
            ok = RebuildMimeCache(paths.mimeFolder) && ok;
        }
    }
    if (!ok) LogLine("the program's desktop entry or file types could not be brought up to date");
    return ok;
}

}  // namespace

bool IsExtensionAssociated(std::string_view extension) { return AreExtensionsAssociated({extension})[0]; }

std::vector<bool> AreExtensionsAssociated(const std::vector<std::string_view>& extensions) {
    std::vector<bool> associated(extensions.size(), false);
    const auto paths = CurrentPaths();
    if (!paths) return associated;
    std::string mimeApps;
    if (ReadTextFile(paths->mimeAppsList, mimeApps, kMaxListFileSize) != TextFileRead::Read)
        return associated;
    const MimeTypeLookup types;
    for (std::size_t i = 0; i < extensions.size(); ++i)
        associated[i] = IsAssociatedIn(mimeApps, types, extensions[i]);
    return associated;
}

bool SetExtensionsAssociation(const std::vector<std::string_view>& extensions, bool on) {
    const auto paths = CurrentPaths();
    if (!paths) return false;
    std::string mimeApps;
    const TextFileRead listRead = ReadTextFile(paths->mimeAppsList, mimeApps, kMaxListFileSize);
    if (listRead == TextFileRead::Refused) {
        LogLine("%s cannot be read whole; the file types stay as they are", paths->mimeAppsList.c_str());
        return false;
    }
    const bool hadList = listRead == TextFileRead::Read;
    std::vector<RecordEntry> record;
    if (!ReadRecord(paths->record, record)) {
        LogLine(
            "%s is damaged; the file types stay as they are so that the handlers it remembers are not lost",
            paths->record.c_str());
        return false;
    }

    const MimeTypeLookup types;
    std::string changed = mimeApps;
    for (std::string_view extension : extensions) {
        for (const std::string& type : types.Of(extension)) {
            const std::optional<std::string> current = FindDefaultHandlers(changed, type);
            const auto recorded = std::find_if(record.begin(), record.end(),
                                               [&](const RecordEntry& e) { return e.type == type; });
            if (on) {
                if (IsOurs(current)) continue;
                // What the type has now is what giving it back restores; a record from an earlier
                // time the program had it is stale once the user chose another handler.
                if (recorded == record.end())
                    record.push_back({type, current});
                else
                    recorded->handlers = current;
                // The type's other lines (a second group, or the type twice in one) put the
                // program first as well, for the readers that take the first line; giving the
                // type back takes it out again.
                changed = SetDefaultHandlers(changed, type, WithUsFirst(current.value_or("")), WithUsFirst);
                continue;
            }
            if (!IsOurs(current)) {
                // The user gave the type to another program meanwhile: that choice stays, and
                // the record of an older one is of no use any more.
                if (recorded != record.end()) record.erase(recorded);
                continue;
            }
            if (recorded != record.end()) {
                changed = SetDefaultHandlers(changed, type, recorded->handlers, WithoutUs);
                record.erase(recorded);
            } else {
                changed = SetDefaultHandlers(changed, type, WithoutUs(*current), WithoutUs);
            }
        }
    }

    // The list first: when it cannot be written, nothing else changes. Should the program end
    // before the record follows, giving a type back still finds its handlers, which stay in the
    // list behind the program. When a later file fails, the list and every file go back to what
    // they held.
    const FileSnapshot before({paths->record, paths->desktopEntry, paths->mimePackage, paths->icon});
    if (changed != mimeApps && !WriteTextFile(paths->mimeAppsList, changed)) {
        LogLine("%s cannot be written; the file types stay as they are", paths->mimeAppsList.c_str());
        return false;
    }
    if (!WriteRecord(paths->record, record)) {
        LogLine("%s cannot be written; the file types stay as they are", paths->record.c_str());
    } else if (WriteDesktopFiles(*paths, changed, types)) {
        return true;
    }
    if (changed != mimeApps && !(hadList ? WriteTextFile(paths->mimeAppsList, mimeApps)
                                         : RemoveTextFile(paths->mimeAppsList)))
        LogLine("%s cannot be put back", paths->mimeAppsList.c_str());
    if (before.Restore()) RebuildMimeCache(paths->mimeFolder);
    return false;
}

void SetMimeDatabaseUpdaterForTesting(bool (*update)(const std::string& mimeFolder)) {
    gMimeDatabaseUpdater = update;
}
