#pragma once

// Connects the player's track opens to the lyric modules: a local track's lyrics are looked up or
// queued for download, a service track's come from the service's lyric cache. Service start, UI
// thread, before the player thread starts.
void InstallLyricLinks();
