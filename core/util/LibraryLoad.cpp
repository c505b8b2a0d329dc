/*
 * Logs why a system library cannot be used and gives the caller a plain failure value, null or
 * false, to pass on.
 */
#include "core/util/LibraryLoad.h"

#include <string>

#include "core/util/Log.h"
#include "platform/SystemLibrary.h"

void* OpenLibraryOrSay(const char* soname) {
    std::string why;
    void* handle = platform::OpenSystemLibrary(soname, &why);
    if (!handle) LogLine("%s could not be loaded: %s", soname, why.c_str());
    return handle;
}

bool SayLibraryLacks(const char* soname) {
    LogLine("%s lacks an entry point the program calls", soname);
    return false;
}
