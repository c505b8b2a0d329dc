#pragma once

#include <string>

namespace platform {

// A shared object of the program's own, loaded at run time (dlopen with RTLD_NOW | RTLD_LOCAL:
// every symbol is bound at load, so a module that lacks one of its libraries fails here rather
// than at some later call, and nothing it brings in can stand in for the program's own symbols).
// Unloaded when the object ends; the owner keeps it for as long as anything made by the module
// lives. Any thread; one object is not shared between threads while it is being opened.
class SharedModule {
public:
    SharedModule() = default;
    ~SharedModule();
    SharedModule(const SharedModule&) = delete;
    SharedModule& operator=(const SharedModule&) = delete;

    // Loads the module at `path` (an absolute path: the library search path is never used).
    // False, with Error() saying why, when the file is missing or the loader refuses it.
    bool Open(const std::string& path);

    // The address of an exported symbol, or null (Error() says why).
    void* Symbol(const char* name);

    bool IsOpen() const { return handle_ != nullptr; }

    // Why the last Open or Symbol failed; empty after a success.
    const std::string& Error() const { return error_; }

private:
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace platform
