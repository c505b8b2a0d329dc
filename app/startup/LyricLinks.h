#pragma once

// Connects the player's track opens to the lyric modules: a local track's lyrics are looked up or
// queued for download, a service track's come from the service's lyric cache; pictures the download
// fetches for the playing track join its now-playing pictures. Service start, UI
// thread, before the player thread starts.
void InstallLyricLinks();
