#pragma once

// Connects the library to what lies above it: the service client (requests, identifier kinds and
// the identifier form check). Called by the service start before the library is built. UI thread.
void LinkLibraryToServices();

// Connects the engine's HTTP media stream to the HTTP layer's global initialisation and proxy.
// Called by the service start. UI thread.
void LinkMediaStreamsToHttpLayer();
