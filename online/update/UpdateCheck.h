#pragma once

#include <cstdint>
#include <string>

#include "core/settings/Settings.h"

// The daily check for a newer version: at a windowed service start, when today's local date
// (yyyymmdd) is not the date of the last successful check ("latest_update_check"), one idle worker
// asks "client/get_update.json" with this build's identity. A good answer records today as the
// date of the check, so the next start on the same date asks nothing; a failed one records
// nothing, so the next start asks again. When the answer's "latest" is later than this build's
// date, the worker waits until the main window exists and posts it NOTIFY_UPDATE_AVAILABLE; the
// hub then shows the notice with GetUpdateTexts and offers url_home (the executable links are
// for another system).
//
// Threads: the start, the texts and the settings collection on the UI thread. One lock guards the
// update record, the checked date and the worker's running flag; no lock is held during the
// request. The worker never writes the settings record: the date it checked reaches it through
// the settings collection before the file is written.

// The build's identity as the service knows it: the version parameter and the build date.
inline constexpr char kBuildVersionParameter[] = "20110724w32";
inline constexpr std::int32_t kBuildDate = 20110724;

// Starts the worker with today's date unless it runs or the last successful check (in
// gSettings, or of this run) was today. Nothing while the services do not run. UI thread.
void StartDailyUpdateCheck();
// The worker runs, or its lock is held (the service stop waits). Any thread.
bool IsUpdateCheckRunning();
// Waits for an ended worker's thread (the service stop).
void JoinUpdateCheck();
// Copies the texts of the last good answer (each may be null). UI thread.
void GetUpdateTexts(std::u16string* title, std::u16string* log, std::string* urlHome, std::string* urlWeibo,
                    std::string* urlExe, std::string* urlZip);
// The "latest" of the last good answer (a build date yyyymmdd); 0 when none. Any thread.
std::int32_t GetUpdateLatest();
// The settings collection: puts the date of this run's successful check into the record.
void CollectUpdateCheckDate(Settings& settings);

// Tests: forgets the record and this run's checked date (no worker may run).
void ResetUpdateCheckForTesting();
// Tests: the record as a good answer with these texts would leave it.
void SetUpdateTextsForTesting(std::u16string title, std::u16string log, std::string urlHome);
