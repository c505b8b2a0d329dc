#include "app/associations/AssociationStore.h"

#include <json/json.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "app/associations/AssociationFiles.h"
#include "app/associations/DesktopFilesText.h"
#include "app/associations/DesktopHandlerLookup.h"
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
    std::string dataFolder;    // both end with "/"
    std::string configFolder;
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
    return StorePaths{data, config, config + "mimeapps.list", data + "applications/" + std::string(kDesktopId),
                      data + "mime", data + "mime/packages/kelvaro.xml",
                      config + "KELVARO/associations.json", ProgramIconPath(data)};
}

// The record: for each type the program took, the line it had before (nothing: it had none). A
// sub-class of a type the program took, which would open with the program through it, gets a line
// that keeps the application it opened with: `kept` is that line, and `handlers` what it replaced.
struct RecordEntry {
    std::string type;
    std::optional<std::string> handlers;
    std::optional<std::string> kept;
};

// Besides, the files and folders that were not there before the program wrote its own (`made`):
// once nothing is associated any more, those it left empty go again.
bool ReadRecord(const std::string& path, std::vector<RecordEntry>& out, std::vector<std::string>& made) {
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
        std::string kept;
        if (JsonGetString(JsonMember(element, "kept"), kept)) entry.kept = kept;
        const bool known =
            std::any_of(out.begin(), out.end(), [&](const RecordEntry& e) { return e.type == entry.type; });
        if (!known) out.push_back(std::move(entry));
    }
    const Json::Value& madeList = JsonMember(root, "made");
    if (!madeList.isArray()) return true;
    for (const Json::Value& element : madeList) {
        std::string path;
        if (JsonGetString(element, path) && path.starts_with('/') &&
            std::find(made.begin(), made.end(), path) == made.end())
            made.push_back(std::move(path));
    }
    return true;
}

// Writes the file only when it does not hold the text already, so that reading the state at each
// start and each showing of the options changes nothing when nothing changed.
bool WriteIfDifferent(const std::string& path, const std::string& text) {
    std::string now;
    if (ReadTextFile(path, now, kMaxListFileSize) == TextFileRead::Read && now == text) return true;
    return WriteTextFile(path, text);
}

bool WriteRecord(const std::string& path, const std::vector<RecordEntry>& entries,
                 const std::vector<std::string>& made) {
    if (entries.empty() && made.empty()) return RemoveTextFile(path);
    Json::Value root(Json::objectValue);
    Json::Value list(Json::arrayValue);
    for (const RecordEntry& entry : entries) {
        Json::Value element(Json::objectValue);
        element["type"] = entry.type;
        element["handlers"] = entry.handlers ? Json::Value(*entry.handlers) : Json::Value();
        if (entry.kept) element["kept"] = *entry.kept;
        list.append(element);
    }
    root["previous"] = list;
    if (!made.empty()) {
        Json::Value paths(Json::arrayValue);
        for (const std::string& each : made) paths.append(each);
        root["made"] = paths;
    }
    return WriteIfDifferent(path, JsonToCompactText(root));
}

std::string JoinHandlers(const std::vector<std::string>& ids) {
    std::string text;
    for (const std::string& id : ids) text += id + ";";
    return text;
}

bool IsOurs(const std::optional<std::string>& handlers) {
    return handlers && IsFirstHandler(*handlers, kDesktopId);
}
bool IsOurs(std::optional<std::string_view> handlers) { return handlers && IsFirstHandler(*handlers, kDesktopId); }

// The handler list without the program's first entry in it, the rest as it was written (its
// blanks and its last ";" or none): what WithUsFirst added comes off again byte for byte.
std::string WithoutOurEntry(std::string_view handlers) {
    for (std::size_t start = 0; start <= handlers.size();) {
        std::size_t end = handlers.find(';', start);
        const bool last = end == std::string_view::npos;
        if (last) end = handlers.size();
        std::string_view id = handlers.substr(start, end - start);
        while (!id.empty() && (id.front() == ' ' || id.front() == '\t')) id.remove_prefix(1);
        while (!id.empty() && (id.back() == ' ' || id.back() == '\t')) id.remove_suffix(1);
        if (id == kDesktopId)
            return std::string(handlers.substr(0, start)) + std::string(handlers.substr(last ? end : end + 1));
        if (last) break;
        start = end + 1;
    }
    return std::string(handlers);
}

// The handlers with the program first.
std::string WithUsFirst(std::string_view handlers) {
    if (IsFirstHandler(handlers, kDesktopId)) return std::string(handlers);
    return std::string(kDesktopId) + ";" + WithoutOurEntry(handlers);
}

// The handlers without the program; nothing when none is left.
std::optional<std::string> WithoutUs(std::string_view handlers) {
    std::string rest(handlers);
    for (std::string next = WithoutOurEntry(rest); next != rest; next = WithoutOurEntry(rest)) rest = std::move(next);
    if (SplitHandlers(rest).empty()) return std::nullopt;
    return rest;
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

// Whether the desktop opens every type of the extension with the program, by its own line or a
// type it is a sub-class of.
bool IsAssociatedIn(const HandlerIndex& mimeApps, const HandlerSources& sources, const MimeTypeLookup& types,
                    std::string_view extension) {
    for (const std::string& type : types.Of(extension))
        if (OpeningHandler(mimeApps, sources, type) != kDesktopId) return false;
    return true;
}

// The line that keeps the application a type opens with when, with `line` as its own line, it
// would open with the program only through a type above it: that application first, then the
// line's own. Nothing when it does not open with the program so, or opened with no other.
// `index` is as it was afterwards.
std::optional<std::string> KeepingLine(HandlerIndex& index, const HandlerSources& sources, const std::string& type,
                                       const std::optional<std::string>& line) {
    const auto had = index.Find(kDefaultApplicationsGroup, type);
    const std::optional<std::string> own = had ? std::optional<std::string>(*had) : std::nullopt;
    index.Set(kDefaultApplicationsGroup, type, line);
    std::optional<std::string> keeper;
    if (OpeningHandler(index, sources, type) == kDesktopId) keeper = OpeningHandler(index, sources, type, kDesktopId);
    index.Set(kDefaultApplicationsGroup, type, own);
    if (!keeper) return std::nullopt;
    std::vector<std::string> ids{*keeper};
    for (std::string& id : SplitHandlers(line.value_or("")))
        if (id != *keeper) ids.push_back(std::move(id));
    return JoinHandlers(ids);
}

// Whether a type above the type is the program's in the list.
bool HasParentOfOurs(const std::string& mimeApps, const HandlerSources& sources, const std::string& type) {
    const std::vector<std::string> above = sources.tree.SelfAndParents(type);
    return std::any_of(above.begin() + 1, above.end(),
                       [&](const std::string& parent) { return IsOurs(FindDefaultHandlers(mimeApps, parent)); });
}

// After a change: a sub-class that no row of the program's claims, and that would open with the
// program only because a type above it is the program's, gets a line that keeps the application
// it opened with (what the desktop finds for it without the program); such a line goes again, and
// the line it replaced comes back, once nothing above makes it open with the program. A kept line
// the user changed since is the user's and stays. A sub-class that opened with no application
// cannot be kept: it opens with the program. Changes `mimeApps` and the record.
void KeepSubclasses(std::string& mimeApps, std::vector<RecordEntry>& record, const MimeTypeLookup& types,
                    const HandlerSources& sources) {
    HandlerIndex index(mimeApps);
    for (auto entry = record.begin(); entry != record.end();) {
        if (!entry->kept) {
            // A type the user gave to another application since (in the desktop's settings, or
            // by editing the list) keeps that choice, and what it had before is of no use.
            if (IsOurs(index.Find(kDefaultApplicationsGroup, entry->type)))
                ++entry;
            else
                entry = record.erase(entry);
            continue;
        }
        if (index.Find(kDefaultApplicationsGroup, entry->type) != std::optional<std::string_view>(*entry->kept)) {
            entry = record.erase(entry);
            continue;
        }
        index.Set(kDefaultApplicationsGroup, entry->type, entry->handlers);
        if (OpeningHandler(index, sources, entry->type) == kDesktopId) {
            index.Set(kDefaultApplicationsGroup, entry->type, entry->kept);
            ++entry;
            continue;
        }
        mimeApps = SetDefaultHandlers(mimeApps, entry->type, entry->handlers);
        entry = record.erase(entry);
    }

    std::vector<std::string> below;
    for (const ExtensionRow& extension : ExtensionRows())
        for (const std::string& type : types.Of(extension.extension))
            if (IsOurs(index.Find(kDefaultApplicationsGroup, type)))
                for (std::string& sub : sources.tree.Descendants(type))
                    if (std::find(below.begin(), below.end(), sub) == below.end()) below.push_back(std::move(sub));
    for (const std::string& type : below) {
        const std::optional<std::string_view> line = index.Find(kDefaultApplicationsGroup, type);
        const bool recorded =
            std::any_of(record.begin(), record.end(), [&](const RecordEntry& e) { return e.type == type; });
        if (IsOurs(line) || recorded) continue;
        const std::optional<std::string> before = line ? std::optional<std::string>(*line) : std::nullopt;
        const std::optional<std::string> kept = KeepingLine(index, sources, type, before);
        if (!kept) continue;
        mimeApps = SetDefaultHandlers(mimeApps, type, kept);
        index.Set(kDefaultApplicationsGroup, type, kept);
        record.push_back({type, before, kept});
    }
}

// The files of the MIME folder's type folders (audio/, application/ ...) as they were before a
// rebuild. update-mime-database writes those folders anew from the packages and deletes every
// other file of a type there, a user's own among them: those come back after it, byte for byte,
// all but the files of the program's own types, which go with its package.
class TypeFolderFiles {
public:
    explicit TypeFolderFiles(const std::string& mimeFolder) {
        namespace fs = std::filesystem;
        std::error_code error;
        std::int64_t total = 0;
        for (const fs::directory_entry& folder : fs::directory_iterator(mimeFolder, error)) {
            if (folder.path().filename() == "packages" || !fs::is_directory(folder.symlink_status(error))) continue;
            for (const fs::directory_entry& file : fs::directory_iterator(folder.path(), error)) {
                const std::string name = file.path().filename().string();
                if (folder.path().filename() == "audio" && name.starts_with(kOwnMimeSubtypePrefix)) continue;
                std::string text;
                if (ReadTextFile(file.path().string(), text, kMaxListFileSize) != TextFileRead::Read) continue;
                total += static_cast<std::int64_t>(text.size());
                if (total > kMaxKeptBytes) return;  // no user's folder of types is this big
                saved_.emplace_back(file.path().string(), std::move(text));
            }
        }
    }
    void RestoreMissing() const {
        for (const auto& [path, text] : saved_)
            if (!FileExists(path) && !WriteTextFile(path, text)) LogLine("%s cannot be put back", path.c_str());
    }

private:
    static constexpr std::int64_t kMaxKeptBytes = 8 << 20;
    std::vector<std::pair<std::string, std::string>> saved_;
};

bool RebuildMimeCache(const std::string& folder) {
    const TypeFolderFiles before(folder);
    const bool ok = gMimeDatabaseUpdater ? gMimeDatabaseUpdater(folder) : platform::UpdateMimeDatabase(folder);
    before.RestoreMissing();
    return ok;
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

// The index of the user's MIME database, which exists only once a package was compiled there.
std::string MimeIndexOf(const StorePaths& paths) { return paths.mimeFolder + "/mime.cache"; }

// The desktop entry and the MIME package for what the new list makes ours. The package changes
// the user's MIME cache only when its text changes. A database the program's package made, which
// no package is left for, goes; one that was there before is only rebuilt.
bool WriteDesktopFiles(const StorePaths& paths, const std::string& mimeApps, const MimeTypeLookup& types,
                       const std::vector<std::string>& made) {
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
        ok = WriteIfDifferent(paths.desktopEntry, *entry) && ok;
    }
    InstallIcon(paths, !ours.empty());

    std::string oldPackage;
    const bool hadPackage =
        ReadTextFile(paths.mimePackage, oldPackage, kMaxListFileSize) == TextFileRead::Read;
    if (own.empty()) {
        if (hadPackage) {
            ok = RemoveTextFile(paths.mimePackage) && ok;
            ok = RebuildMimeCache(paths.mimeFolder) && ok;
            // A database of no package at all, which the rebuild leaves, is only clutter when the
            // program's package made it.
            if (std::find(made.begin(), made.end(), MimeIndexOf(paths)) != made.end())
                platform::RemoveMimeDatabaseIndex(paths.mimeFolder);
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

bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// What a change may make that was not there: the list, the configuration folder and the folders
// of the program's files below the two folders.
std::vector<std::string> MissingPaths(const StorePaths& paths) {
    // The database's index and the folder of the program's own types, which the MIME package's
    // compilation makes.
    std::vector<std::string> candidates{paths.mimeAppsList, paths.configFolder.substr(0, paths.configFolder.size() - 1),
                                        MimeIndexOf(paths), paths.mimeFolder + "/audio"};
    for (const std::string* file : {&paths.desktopEntry, &paths.icon, &paths.mimePackage, &paths.record}) {
        const std::string& root = file == &paths.record ? paths.configFolder : paths.dataFolder;
        if (file->empty() || !file->starts_with(root)) continue;
        for (std::size_t slash = file->find('/', root.size()); slash != std::string::npos;
             slash = file->find('/', slash + 1))
            candidates.push_back(file->substr(0, slash));
    }
    std::vector<std::string> missing;
    for (std::string& path : candidates)
        if (!Exists(path) && std::find(missing.begin(), missing.end(), path) == missing.end())
            missing.push_back(std::move(path));
    return missing;
}

// After a change that succeeded: what it made is noted in the record; once nothing is the
// program's any more, the list it made goes when nothing else is in it, and so do the folders it
// made that are empty, deepest first. What was there before stays as it is.
void NoteWhatWasMade(const StorePaths& paths, const std::string& mimeApps, const std::vector<RecordEntry>& record,
                     const std::vector<std::string>& missing, std::vector<std::string> made) {
    const std::size_t before = made.size();
    for (const std::string& path : missing)
        if (Exists(path) && std::find(made.begin(), made.end(), path) == made.end()) made.push_back(path);
    if (!record.empty()) {
        if (made.size() != before && !WriteRecord(paths.record, record, made))
            LogLine("%s cannot be written; what the program made stays when nothing is associated",
                    paths.record.c_str());
        return;
    }
    const bool listEmpty = mimeApps.find_first_not_of(" \t\r\n") == std::string::npos;
    if (listEmpty && std::find(made.begin(), made.end(), paths.mimeAppsList) != made.end() &&
        !RemoveTextFile(paths.mimeAppsList))
        LogLine("%s cannot be removed", paths.mimeAppsList.c_str());
    if (!WriteRecord(paths.record, {}, {})) LogLine("%s cannot be removed", paths.record.c_str());
    std::sort(made.begin(), made.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    // Only below the two folders (or the configuration folder itself), whatever the record says.
    const std::string configItself = paths.configFolder.substr(0, paths.configFolder.size() - 1);
    for (const std::string& path : made) {
        const bool ours = path == configItself || path.starts_with(paths.configFolder) || path.starts_with(paths.dataFolder);
        if (!ours || path == paths.mimeAppsList || path.find("/..") != std::string::npos) continue;
        std::error_code error;
        if (std::filesystem::is_directory(std::filesystem::symlink_status(path, error)) &&
            std::filesystem::is_empty(path, error))
            std::filesystem::remove(path, error);
    }
}

}  // namespace

bool IsExtensionAssociated(std::string_view extension) { return AreExtensionsAssociated({extension})[0]; }

std::vector<bool> AreExtensionsAssociated(const std::vector<std::string_view>& extensions) {
    std::vector<bool> associated(extensions.size(), false);
    const auto paths = CurrentPaths();
    if (!paths) return associated;
    std::string mimeApps;
    if (ReadTextFile(paths->mimeAppsList, mimeApps, kMaxListFileSize) == TextFileRead::Refused)
        return associated;
    const MimeTypeLookup types;
    const HandlerIndex index(mimeApps);
    const HandlerSources sources = ReadHandlerSources(kDesktopId);
    for (std::size_t i = 0; i < extensions.size(); ++i)
        associated[i] = IsAssociatedIn(index, sources, types, extensions[i]);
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
    std::vector<std::string> made;
    if (!ReadRecord(paths->record, record, made)) {
        LogLine(
            "%s is damaged; the file types stay as they are so that the handlers it remembers are not lost",
            paths->record.c_str());
        return false;
    }

    const MimeTypeLookup types;
    const HandlerSources sources = ReadHandlerSources(kDesktopId);
    std::string changed = mimeApps;
    for (std::string_view extension : extensions) {
        for (const std::string& type : types.Of(extension)) {
            const std::optional<std::string> current = FindDefaultHandlers(changed, type);
            const auto recorded = std::find_if(record.begin(), record.end(),
                                               [&](const RecordEntry& e) { return e.type == type; });
            if (on) {
                if (IsOurs(current)) continue;
                // A list of the current desktop in the user's folder decides before the user's
                // own list: a line in that one would change nothing the desktop opens.
                if (const std::string over = OverridingList(sources, type); !over.empty()) {
                    LogLine("%s gives %s to an application of its own; it stays with it", over.c_str(),
                            type.c_str());
                    continue;
                }
                // What the type has now is what giving it back restores; a record from an earlier
                // time the program had it is stale once the user chose another handler. A line
                // the program wrote to keep a sub-class's application is not the user's: the
                // line it replaced is.
                if (recorded == record.end())
                    record.push_back({type, current, std::nullopt});
                else if (!(recorded->kept && current == recorded->kept))
                    *recorded = {type, current, std::nullopt};
                else
                    recorded->kept.reset();
                // The type's other lines (a second group, or the type twice in one) put the
                // program first as well, for the readers that take the first line; giving the
                // type back takes it out again.
                changed = SetDefaultHandlers(changed, type, WithUsFirst(current.value_or("")), WithUsFirst);
                continue;
            }
            if (!IsOurs(current)) {
                // The user gave the type to another program meanwhile: that choice stays, and
                // the record of an older one is of no use any more. A kept sub-class is seen to
                // below.
                if (recorded != record.end() && !recorded->kept) record.erase(recorded);
                continue;
            }
            const std::optional<std::string> restored =
                recorded != record.end() ? recorded->handlers : WithoutUs(*current);
            if (recorded != record.end()) record.erase(recorded);
            // A sub-class still below a type of the program's keeps the application it opened
            // with, in the line's own place.
            std::optional<std::string> kept;
            if (HasParentOfOurs(changed, sources, type)) {
                HandlerIndex index(changed);
                kept = KeepingLine(index, sources, type, restored);
            }
            changed = SetDefaultHandlers(changed, type, kept ? kept : restored, WithoutUs);
            if (kept) record.push_back({type, restored, kept});
        }
    }

    KeepSubclasses(changed, record, types, sources);
    // A list the program could no longer read back whole could not be undone either.
    if (changed != mimeApps && static_cast<std::int64_t>(changed.size()) > kMaxListFileSize) {
        LogLine("%s would grow past %lld bytes; the file types stay as they are", paths->mimeAppsList.c_str(),
                static_cast<long long>(kMaxListFileSize));
        return false;
    }

    // The list first: when it cannot be written, nothing else changes. Should the program end
    // before the record follows, giving a type back still finds its handlers, which stay in the
    // list behind the program. When a later file fails, the list and every file go back to what
    // they held.
    const FileSnapshot before({paths->record, paths->desktopEntry, paths->mimePackage, paths->icon});
    const std::vector<std::string> missing = MissingPaths(*paths);
    if (changed != mimeApps && !WriteTextFile(paths->mimeAppsList, changed)) {
        LogLine("%s cannot be written; the file types stay as they are", paths->mimeAppsList.c_str());
        return false;
    }
    if (!WriteRecord(paths->record, record, made)) {
        LogLine("%s cannot be written; the file types stay as they are", paths->record.c_str());
    } else if (WriteDesktopFiles(*paths, changed, types, made)) {
        NoteWhatWasMade(*paths, changed, record, missing, std::move(made));
        return true;
    }
    if (changed != mimeApps && !(hadList ? WriteTextFile(paths->mimeAppsList, mimeApps)
                                         : RemoveTextFile(paths->mimeAppsList)))
        LogLine("%s cannot be put back", paths->mimeAppsList.c_str());
    if (before.Restore()) RebuildMimeCache(paths->mimeFolder);
    return false;
}

void BringAssociationsUpToDate() {
    const auto paths = CurrentPaths();
    // Without a record the program has taken nothing: there is nothing of its own to tidy.
    if (!paths || !FileExists(paths->record)) return;
    SetExtensionsAssociation({}, false);
}

void SetMimeDatabaseUpdaterForTesting(bool (*update)(const std::string& mimeFolder)) {
    gMimeDatabaseUpdater = update;
}
