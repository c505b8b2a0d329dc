/*
 * Provides the table of functions through which the option pages call other modules, filling in
 * the five entries that the header leaves null.
 */
#include "app/options/OptionsLinks.h"

#include "app/hub/WindowOperations.h"
#include "app/msn/MsnNowPlaying.h"
#include "app/storage/StorageLocationDialog.h"

namespace {

OptionsLinks DefaultLinks() {
    OptionsLinks links;
    links.recreateMainWindow = RecreateMainWindow;
    links.setWindowsTopmost = SetWindowsTopmost;
    links.reloadLyricDownloadOptions = ReloadLyricDownloadOptions;
    links.updateMsnNowPlaying = UpdateMsnNowPlaying;
    links.runStorageLocationDialog = RunStorageLocationDialog;
    return links;
}

const OptionsLinks* gTestLinks = nullptr;

}  // namespace

const OptionsLinks& Links() {
    static const OptionsLinks defaults = DefaultLinks();
    return gTestLinks ? *gTestLinks : defaults;
}

// Only the pointer is kept, so the given table must stay alive until another call replaces it.
void SetOptionsLinksForTesting(const OptionsLinks* links) { gTestLinks = links; }
