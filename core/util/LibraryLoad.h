#pragma once

// Loading a system library for a table of the entry points the program calls, with the reason said
// on standard error when it fails (the program then goes on without what the library does).

// The library (platform::OpenSystemLibrary), or null after a line that says why it cannot be loaded.
void* OpenLibraryOrSay(const char* soname);

// Says that the library lacks an entry point the program calls; gives false. For a table's loader.
bool SayLibraryLacks(const char* soname);
