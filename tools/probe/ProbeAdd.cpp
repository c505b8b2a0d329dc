#include <filesystem>
#include <fstream>
#include <sstream>
#include <iostream>
#include <string>
#include <system_error>

#include "app/startup/LibraryLinks.h"
#include "core/json/JsonDocument.h"
#include "core/services/ServiceState.h"
#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"
#include "core/text/TextConvert.h"
#include "library/collections/Collections.h"
#include "library/collections/OpenLists.h"
#include "library/filling/FillingWorkers.h"
#include "library/links/PlaybackLink.h"
#include "library/lists/LocalList.h"
#include "library/playlists/LocalListFile.h"
#include "platform/PrivateFolder.h"
#include "tools/probe/ProbeCommand.h"

namespace {

constexpr const char* kUsage = "[--archives] PATH...";

// Removes the temporary data folder on every way out, after the library let go of it.
struct TemporaryLibrary {
    std::string folder;
    ~TemporaryLibrary() {
        ClearLibrary();
        SetServicesRunning(false);
        ClearDataFolders();
        std::error_code error;
        if (!folder.empty()) std::filesystem::remove_all(folder, error);
    }
};

// kelvaro-probe add [--archives] PATH...: a fresh data folder in a temporary place with the
// built-in lists; each path is added to the default local list as a path handed to the program
// is (the path worker and its wait, then the save); --archives sets "folder_scan_package" for
// folders. Prints the default list's ".locallist" file as it was written.
int RunAdd(const std::vector<std::string>& args) {
    std::vector<std::string> paths;
    bool archives = false;
    for (const std::string& a : args) {
        if (a == "--archives") {
            archives = true;
        } else if (a.rfind("--", 0) == 0) {
            return ProbeFail("unknown option " + a);
        } else {
            paths.push_back(a);
        }
    }
    if (paths.empty()) return ProbeFail(std::string("usage: add ") + kUsage);

    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    TemporaryLibrary library;
    library.folder = platform::MakeUniquePrivateFolder((error ? std::string("/tmp") : temp.string()) + "/kelvaro-add-");
    if (library.folder.empty()) return ProbeFail("cannot make a temporary data folder");
    DataFolderPlaces places;
    places.appDataFolder = Utf8ToWide(library.folder + "/");
    if (!SetupDataFolders(places)) return ProbeFail("cannot set up the data folder");
    SetServicesRunning(true);
    LinkLibraryToMedia();
    AddBuiltInEntries();
    gSettings.folderScanPackage = archives;
    SetFillingWorkerPriority(platform::ThreadPriority::Normal);
    // The path worker would start the list; this tool only fills it.
    SetPlaybackLink(PlaybackLink{});

    for (const std::string& path : paths) {
        const std::filesystem::path absolute = std::filesystem::absolute(path, error);
        AddPathToDefaultList(Utf8ToWide(error ? path : absolute.lexically_normal().string()));
    }
    const std::shared_ptr<LocalList> list = GetDisplayedLocalList();
    if (!list) return ProbeFail("the default local list did not open");
    if (!list->SaveIfModified()) return ProbeFail("the default local list could not be written");
    std::string bytes;
    {
        ByteLockGuard guard(list->Lock());
        bytes = LocalListToText(*list);
    }
    const std::u16string file = list->GetPath();
    std::error_code readError;
    if (!file.empty() && std::filesystem::exists(WideToUtf8(file), readError)) {
        std::ifstream in(WideToUtf8(file), std::ios::binary);
        std::ostringstream saved;
        saved << in.rdbuf();
        if (in) bytes = saved.str();
    }
    std::cout << bytes;
    return 0;
}

const ProbeCommandRegistration kRegistration("add", kUsage, RunAdd);

}  // namespace
