/*
 * Loads the FFmpeg module once per process and keeps the outcome, so a failure is handed to later
 * callers just as a success is. LoadFfmpegModule runs Load on its first call, and Load takes its
 * path from FfmpegModulePath.
 */
#include "engine/decoders/FfmpegModule.h"

#include "core/util/Log.h"
#include "platform/Folders.h"
#include "platform/SharedModule.h"

namespace {

struct LoadedModule {
    platform::SharedModule module;
    const ffmpegmodule::Api* api = nullptr;
    std::string error;  // why api is null
};

void Load(LoadedModule& loaded) {
    const std::string path = FfmpegModulePath();
    if (!loaded.module.Open(path)) {
        loaded.error = loaded.module.Error();
    } else if (auto* entry = reinterpret_cast<ffmpegmodule::EntryFunction>(
                   loaded.module.Symbol(ffmpegmodule::kEntrySymbol));
               !entry) {
        loaded.error = loaded.module.Error();
    } else if (const ffmpegmodule::Api* api = entry();
               !api || api->version != ffmpegmodule::kApiVersion || !api->open) {
        // The version is compared before the open member is looked at, as a table of another
        // version may be laid out differently.
        loaded.error = path + ": a module of another build";
    } else {
        loaded.api = api;
        return;
    }
    LogLine("the FFmpeg module cannot be loaded (%s): APE, TAK, WMA, ALAC and video files cannot be opened",
            loaded.error.c_str());
}

}  // namespace

std::string FfmpegModulePath() {
    const std::string folder = platform::ProgramFolder();
    // No separator is added, so the folder has to end in one.
    return folder.empty() ? std::string() : folder + "../lib/kelvaro/kelvaro-ffmpeg.so";
}

const ffmpegmodule::Api* LoadFfmpegModule(std::string* error) {
    // Made once and never destroyed: streams of the module may outlive static destruction.
    static LoadedModule* const loaded = [] {
        auto* made = new LoadedModule;
        Load(*made);
        return made;
    }();
    // After a successful load this sets the caller's string to empty.
    if (error) *error = loaded->error;
    return loaded->api;
}
