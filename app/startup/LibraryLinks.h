#pragma once

// Connects the library to what lies above it: the service client (requests, identifier kinds and
// the identifier form check). Called by the service start before the library is built. UI thread.
void LinkLibraryToServices();
