#pragma once

#include <string_view>

// A request to serve a host in the background, from the command line, a second start or the
// host itself. UI thread.

// Nothing unless the text is a "/shellapp=N" switch with a host number. While the windows are up
// the user is asked first (Cancel: nothing). Then the host is attached and the windowed run's UI
// loop is ended, so that the background run follows; during the background run only the attach
// happens.
void HandleShellAppRequest(std::u16string_view argument);
