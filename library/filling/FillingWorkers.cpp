// The path, drop, add-files and add-folder workers and the UI wait loop around them.

#include "library/filling/FillingWorkers.h"

#include <atomic>
#include <filesystem>
#include <system_error>

#include "core/io/NativePath.h"
#include "core/settings/Settings.h"
#include "library/collections/Collections.h"
#include "library/collections/OpenLists.h"
#include "library/filling/FillingLink.h"
#include "library/filling/FolderScanCounters.h"
#include "library/filling/ListFilling.h"
#include "library/lists/LocalList.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

namespace {

// One worker kind: its thread (owned by the UI thread) and the list it fills.
struct Worker {
    platform::Thread thread;
};

Worker gPathWorker, gDropWorker, gAddFilesWorker, gAddFolderWorker;

std::atomic<platform::ThreadPriority> gPriority{platform::ThreadPriority::Idle};

// Until this NowMs value a path is added without being played. Path worker only.
std::atomic<std::uint64_t> gNoAutoplayUntil{0};

bool IsFolder(std::u16string_view path) {
    std::string native;
    if (!ToNativePath(path, native)) return false;
    std::error_code error;
    return std::filesystem::is_directory(native, error);
}

void KeepFirst(int& first, int index) {
    if (first < 0 && index >= 0) first = index;
}

// UI thread: keeps the windows alive until the worker's body has returned, then joins the
// thread, so that no finished worker is left for the process's exit (or a forked child) to join.
void WaitFor(Worker& worker) {
    while (worker.thread.IsRunning()) {
        platform::PumpMessages();
        FillingUiTick();
        // Until a message (the worker's notices among them) or the next 40 ms tick.
        platform::WaitForMessages(platform::NowMs() + 40);
    }
    worker.thread.Join();
}

// The default local list, selected on the local tab and so displayed; null when there is none.
std::shared_ptr<LocalList> SelectDefaultList() {
    const int slot = gLocalLists.FindDefault();
    if (slot < 0) return nullptr;
    gTabs.SelectKind(LIST_KIND_LOCAL);
    gLocalLists.Select(slot);
    // Selecting an entry that was selected already opens nothing: make sure it is the one shown
    // (a list already open in a slot is only shown again, not read again).
    OpenLocalListForDisplay(gLocalLists.GetAt(slot));
    return GetDisplayedLocalList();
}

// A folder counted and added, anything else through AddPathToList with playlists allowed; each
// folder is listed for sheets once per request.
int AddPathOrFolder(LocalList& list, std::u16string_view path, SheetFolderMemo& folders) {
    if (IsFolder(path)) {
        CountFolderTree(path);
        return AddFolder(list, path, gSettings.folderScanPackage, folders);
    }
    return AddPathToList(list, path, true, folders);
}

// Each path in turn, as if each came alone: of paths less than a second apart only the first plays.
// `taken` counts the paths it got to; the rest are left when the program stops filling.
void PathWorkerBody(const std::vector<std::u16string>& paths, const std::shared_ptr<LocalList>& list,
                    std::atomic<std::size_t>& taken) {
    SheetFolderMemo folders;
    for (const std::u16string& path : paths) {
        if (IsFillingStopped()) break;
        taken.fetch_add(1);
        const int first = AddPathOrFolder(*list, path, folders);
        const std::uint64_t now = platform::NowMs();
        if (now >= gNoAutoplayUntil.load()) PlayLocalList(list, first);
        gNoAutoplayUntil.store(now + 1000);
    }
}

// Runs the path worker over the paths and waits for it; `taken`, if given, gets how many of the
// paths it got to. False (nothing added) when it runs already or cannot start.
bool RunPathWorker(std::vector<std::u16string> paths, const std::shared_ptr<LocalList>& list,
                   std::size_t* taken = nullptr) {
    if (!list || paths.empty() || gPathWorker.thread.IsRunning()) return false;
    ResetFolderScanCounters();
    std::atomic<std::size_t> count{0};
    if (!gPathWorker.thread.Start(
            [paths = std::move(paths), list, &count] { PathWorkerBody(paths, list, count); },
            gPriority.load()))
        return false;
    WaitFor(gPathWorker);
    if (taken) *taken = count.load();
    return true;
}

void DropWorkerBody(const std::vector<std::u16string>& paths, const std::shared_ptr<LocalList>& list) {
    std::vector<bool> folders(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        folders[i] = IsFolder(paths[i]);
        if (folders[i]) {
            CountFolderTree(paths[i]);
        } else {
            CountFolderScanFound();
        }
    }
    int first = -1;
    SheetFolderMemo sheets;  // one listing per folder for the whole drop
    for (std::size_t i = 0; i < paths.size() && !IsFillingStopped(); ++i) {
        if (folders[i]) {
            KeepFirst(first, AddFolder(*list, paths[i], gSettings.folderScanPackage, sheets));
        } else {
            CountFolderScanHandled();
            KeepFirst(first, AddPathToList(*list, paths[i], true, sheets));
        }
    }
    if (first >= 0) PlayLocalList(list, first);
}

}  // namespace

int AddPathOrFolderToList(LocalList& list, std::u16string_view path) {
    SheetFolderMemo folders;
    return AddPathOrFolder(list, path, folders);
}

void SetFillingWorkerPriority(platform::ThreadPriority priority) { gPriority.store(priority); }

void ResetPathAutoplayForTesting() { gNoAutoplayUntil.store(0); }

platform::ThreadPriority GetFillingWorkerPriority() { return gPriority.load(); }

void AddPathToDefaultList(std::u16string_view path) {
    if (std::shared_ptr<LocalList> list = SelectDefaultList()) AddPathInWorker(path, std::move(list));
}

void AddPathInWorker(std::u16string_view path, std::shared_ptr<LocalList> list) {
    if (path.empty() || !RunPathWorker({std::u16string(path)}, list)) return;
    list->SaveIfModified();
}

std::shared_ptr<LocalList> AddPathsToDefaultList(std::vector<std::u16string> paths, std::size_t* taken) {
    if (taken) *taken = 0;
    std::erase_if(paths, [](const std::u16string& path) { return path.empty(); });
    std::shared_ptr<LocalList> list = SelectDefaultList();
    if (!RunPathWorker(std::move(paths), list, taken)) return nullptr;
    return list;
}

std::shared_ptr<LocalList> AddPathsToDefaultListNow(const std::vector<std::u16string>& paths) {
    std::shared_ptr<LocalList> list = SelectDefaultList();
    if (!list) return nullptr;
    // As a folder is added: each folder is listed for sheets once, whatever number of its files come.
    SheetFolderMemo folders;
    for (const std::u16string& path : paths)
        if (!path.empty()) AddPathOrFolder(*list, path, folders);
    return list;
}

void AddDropToDefaultList(const std::vector<std::u16string>& paths) {
    if (std::shared_ptr<LocalList> list = SelectDefaultList()) AddHdropDrop(std::move(list), paths);
}

void AddDropToDisplayedList(const std::vector<std::u16string>& paths) {
    if (std::shared_ptr<LocalList> list = GetDisplayedLocalList()) AddHdropDrop(std::move(list), paths);
}

void AddHdropDrop(std::shared_ptr<LocalList> list, const std::vector<std::u16string>& paths) {
    if (!list) return;
    ResetFolderScanCounters();
    if (!paths.empty() && !gDropWorker.thread.IsRunning()) {
        gDropWorker.thread.Start([paths, list] { DropWorkerBody(paths, list); }, gPriority.load());
    }
    WaitFor(gDropWorker);
    list->SaveIfModified();
}

void ShowAddFilesDialog(std::uintptr_t owner) { RunAddFilesDialog(owner, GetDisplayedLocalList()); }

void ShowAddFolderDialog(std::uintptr_t owner) { RunAddFolderDialog(owner, GetDisplayedLocalList()); }

void RunAddFilesDialog(std::uintptr_t owner, std::shared_ptr<LocalList> list) {
    const FillingLink& link = GetFillingLink();
    if (!list || !link.pickFiles || gAddFilesWorker.thread.IsRunning()) return;
    ResetFolderScanCounters();
    std::vector<std::u16string> names;
    if (!link.pickFiles(owner, u"添加文件", kAddFilesFilter, names) || names.empty()) return;
    auto first = std::make_shared<std::atomic<int>>(-1);
    const bool started = gAddFilesWorker.thread.Start(
        [names, list, first] {
            for (std::size_t i = 0; i < names.size() && !IsFillingStopped(); ++i) CountFolderScanFound();
            int found = -1;
            SheetFolderMemo folders;  // the names picked lie in one folder: it is listed once
            for (const std::u16string& name : names) {
                if (IsFillingStopped()) break;
                CountFolderScanHandled();
                KeepFirst(found, AddPathToList(*list, name, true, folders));
            }
            first->store(found);
        },
        gPriority.load());
    if (started) WaitFor(gAddFilesWorker);
    // The selection is the UI thread's: the view repaints it with the list.
    if (first->load() >= 0) list->Select(first->load());
    list->SaveIfModified();
}

void RunAddFolderDialog(std::uintptr_t owner, std::shared_ptr<LocalList> list) {
    const FillingLink& link = GetFillingLink();
    if (!list || !link.pickFolder || gAddFolderWorker.thread.IsRunning()) return;
    ResetFolderScanCounters();
    std::u16string folder;
    if (!link.pickFolder(owner, u"添加文件夹", folder) || folder.empty()) return;
    auto first = std::make_shared<std::atomic<int>>(-1);
    const bool started = gAddFolderWorker.thread.Start(
        [folder, list, first] {
            CountFolderTree(folder);
            first->store(AddFolder(*list, folder, gSettings.folderScanPackage));
        },
        gPriority.load());
    if (started) WaitFor(gAddFolderWorker);
    if (first->load() >= 0) list->Select(first->load());
    list->SaveIfModified();
}

void SaveDisplayedLocalList() {
    if (std::shared_ptr<LocalList> list = GetDisplayedLocalList()) list->SaveIfModified();
}

bool AreUiFillingWorkersRunning() {
    return gPathWorker.thread.IsRunning() || gDropWorker.thread.IsRunning() || gAddFilesWorker.thread.IsRunning() ||
           gAddFolderWorker.thread.IsRunning();
}
