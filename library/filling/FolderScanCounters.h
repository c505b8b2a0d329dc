#pragma once

#include <cstdint>

// The progress of a list-filling request, process-wide: found counts every file of the folders
// to add (and each name picked in the add-files dialog), handled every file that was tried, and
// counting is set while a folder tree is being counted. The workers write them; the music list
// window reads them on its tick. Any thread (atomics, no lock).
void ResetFolderScanCounters();
bool IsFolderScanCounting();
std::int32_t GetFolderScanHandled();
std::int32_t GetFolderScanFound();

void SetFolderScanCounting(bool counting);
void CountFolderScanHandled();
void CountFolderScanFound();
