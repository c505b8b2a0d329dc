#pragma once

#include <string>
#include <type_traits>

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

// The calls of a library's forwarders (functions under the library's own names): each entry point
// of the table that LoadSystemCallsOnce<Calls, Load> gives, loaded by the first call. Any thread.
template <typename Calls, bool (*Load)(Calls&)>
struct SystemCalls {
    // The entry point called with `args`; `failure` when the library cannot be loaded.
    template <typename F, typename... A>
    static std::invoke_result_t<F, A...> Or(F Calls::*entry, std::invoke_result_t<F, A...> failure,
                                            A... args) {
        const Calls* calls = LoadSystemCallsOnce<Calls, Load>();
        return calls ? (calls->*entry)(args...) : failure;
    }
    // The same for an entry point that gives nothing: without the library nothing happens.
    template <typename F, typename... A>
    static void IfLoaded(F Calls::*entry, A... args) {
        if (const Calls* calls = LoadSystemCallsOnce<Calls, Load>()) (calls->*entry)(args...);
    }
    static bool Available() { return LoadSystemCallsOnce<Calls, Load>() != nullptr; }
};

}  // namespace platform
