#pragma once

#include <cstdint>

// The WM_COPYDATA identifiers, those of the single-instance hand-off among them.
#include "app/hub/CopyDataIds.h"

// Names by which other processes find this program's windows.
inline constexpr const char* kHubWindowClass = "KELVARO_BASE_CLASS";
inline constexpr const char* kHubWindowTitle = "KELVARO";
inline constexpr const char* kShellWindowClass = "KELVARO_SHELL_CLASS";
inline constexpr const char* kInstanceLockName = "KELVARO";

// The version text that the crash report and the apology box carry.
inline constexpr const char* kProgramVersion = "2011/07/24 20:41";
