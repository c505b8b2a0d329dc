#pragma once

#include <string>
#include <vector>

// Whether the programs a desktop test needs are there. When one is missing the test does not run:
// outside CI it is skipped, but under CI (CI=true, as CI services set it) it fails, naming the
// program, so that a machine without it cannot pass for a green run. The caller returns on false.
bool RequireTool(const std::string& missing);
// RequireTool of the first program of a desktop (Xvfb, openbox, xcompmgr, xprop, python3) or of
// `extra` that is not installed.
bool RequireDesktopTools(const std::vector<std::string>& extra = {});
