#pragma once

// Connects the library to what lies above it: the service client (requests, identifier kinds and
// the identifier form check), the file and folder pickers (in the windows' modal bracket), and the
// media links below. Called by the service start before the library is built. UI thread.
void LinkLibraryToServices();

// Connects CUE handling and list filling to the engine: audio extensions, archive members and
// their listing, the duration probe, the now-playing entry and the lyric and pictures dropped on
// it, and the toolkit's tick for the UI wait loop. Tools and tests call it alone. Any thread before list filling starts.
void LinkLibraryToMedia();

// Connects the engine's HTTP media stream to the HTTP layer's global initialisation and proxy.
// Called by the service start. UI thread.
void LinkMediaStreamsToHttpLayer();
