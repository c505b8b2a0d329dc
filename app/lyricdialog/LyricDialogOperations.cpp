#include "app/hub/HubActions.h"
#include "app/hub/WindowOperations.h"
#include "app/lyricdialog/LyricDownloadDialog.h"
#include "core/services/ServiceState.h"

void OpenLyricDownloadDialog() {
    LyricDownloadDialog& dialog = GetLyricDownloadDialog();
    DisableMainWindows();
    if (dialog.Open(GetMainWindow())) dialog.RunModal();
    EnableMainWindows();
}

void ReloadLyricDownloadOptions() { GetLyricDownloadDialog().ReloadOptions(); }

void CloseLyricDownloadDialog() { GetLyricDownloadDialog().Close(); }
