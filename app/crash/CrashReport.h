#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/CrashHandler.h"

// The apology box text for a fault (not shown for the program's own uncaught exceptions).
std::u16string BuildApologyText(const platform::CrashInfo& crash);

// The report request: base + "/0.4/stat/report_crash.json?..." with the fault, the version,
// the signature, and the log of the playing track and the last transfer.
std::string BuildCrashReportUrl(const std::string& apiBase, const platform::CrashInfo& crash,
                                const std::array<std::uint8_t, 6>& mac);

// The re-executed process's whole job: the box (faults only), the report (when a service
// address is set; its answer is ignored), then the end the crash would have had.
[[noreturn]] void RunCrashReport(const platform::CrashInfo& crash);
