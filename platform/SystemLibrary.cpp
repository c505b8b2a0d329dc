/*
 * Loads system libraries by name and looks up their symbols; handles are never closed here, and a
 * null handle simply yields a null symbol.
 */
#include "platform/SystemLibrary.h"

#include <dlfcn.h>

namespace platform {

void* OpenSystemLibrary(const char* name, std::string* why) {
    dlerror();  // clear an older message
    void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!library && why) {
        const char* text = dlerror();
        *why = text ? text : "the loader refused it";
    }
    return library;
}

void* SystemLibrarySymbol(void* library, const char* name) {
    return library ? dlsym(library, name) : nullptr;
}

}  // namespace platform
