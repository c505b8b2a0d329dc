#pragma once

#include <string>

namespace platform {

// A library of the system loaded at run time by its name (the loader's search path), for what the
// program needs only on first use rather than at every start. dlopen with RTLD_NOW | RTLD_LOCAL;
// null when it cannot be loaded, `why` (when given) then says why. Kept for the life of the
// process: the libraries loaded this way keep global state that is not made to be unloaded.
void* OpenSystemLibrary(const char* name, std::string* why = nullptr);

// The address of an exported symbol of the library (its own libraries searched too); null when
// there is none.
void* SystemLibrarySymbol(void* library, const char* name);

// SystemLibrarySymbol into a function pointer; false when the symbol is missing.
template <typename F>
bool ResolveSystemSymbol(void* library, const char* name, F& out) {
    out = reinterpret_cast<F>(SystemLibrarySymbol(library, name));
    return out != nullptr;
}

// The table of a library's entry points that `Load` fills, loaded by the first caller (the others
// wait for it) and kept for the life of the process; null when `Load` gives false. Any thread.
template <typename Calls, bool (*Load)(Calls&)>
const Calls* LoadSystemCallsOnce() {
    static const Calls* const calls = []() -> const Calls* {
        static Calls table{};
        return Load(table) ? &table : nullptr;
    }();
    return calls;
}

}  // namespace platform
