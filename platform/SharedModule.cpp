#include "platform/SharedModule.h"

#include <dlfcn.h>

namespace platform {
namespace {

// dlerror's text for the last failure of this thread, or `fallback` when it has none.
std::string LoaderError(const char* fallback) {
    const char* why = dlerror();
    return why ? why : fallback;
}

}  // namespace

SharedModule::~SharedModule() {
    if (handle_) dlclose(handle_);
}

bool SharedModule::Open(const std::string& path) {
    error_.clear();
    if (handle_) {
        dlclose(handle_);
        handle_ = nullptr;
    }
    if (path.empty() || path.front() != '/') {
        error_ = "not an absolute path: " + path;
        return false;
    }
    dlerror();  // clear an older message
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        error_ = LoaderError("the loader refused it");
        return false;
    }
    return true;
}

void* SharedModule::Symbol(const char* name) {
    error_.clear();
    if (!handle_) {
        error_ = "no module is open";
        return nullptr;
    }
    dlerror();
    void* address = dlsym(handle_, name);
    if (!address) error_ = LoaderError("symbol not found");
    return address;
}

}  // namespace platform
