#pragma once

// Plugs the service client into the layers below it: the settings hooks of the proxy, the
// remembered account and the update check's date, the online list files and their fetch, and the radio stations. Called by
// the service start before the settings are read, and by tools and tests that use those parts
// alone. UI thread; calling it again changes nothing.
void InstallOnlineLinks();
