/*
 * Runs the one lyric search dialog as a modal loop between disabling and re-enabling the main
 * windows, and forwards option reloads and closes to it.
 */
#include "app/hub/HubActions.h"
#include "app/hub/WindowOperations.h"
#include "app/lyricdialog/LyricDownloadDialog.h"
#include "core/services/ServiceState.h"

void OpenLyricDownloadDialog() {
    LyricDownloadDialog& dialog = GetLyricDownloadDialog();
    DisableMainWindows();
    if (dialog.Open(GetMainWindow())) dialog.RunModal();
    // The loop also ends when the program does.
    dialog.Close();
    // Reached after a failed Open too, so the main windows do not stay disabled.
    EnableMainWindows();
}

void ReloadLyricDownloadOptions() { GetLyricDownloadDialog().ReloadOptions(); }

void CloseLyricDownloadDialog() { GetLyricDownloadDialog().Close(); }
