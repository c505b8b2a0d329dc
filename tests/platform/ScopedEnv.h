/*
 * Each change first appends the variable's prior state to one list, which the destructor replays
 * to undo them.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

// Sets (or unsets) environment variables for one test and puts the old values back at the end.
class ScopedEnv {
public:
    ScopedEnv() = default;
    ~ScopedEnv() {
        // Newest first: with X=a, setting b then c saves a, b; restoring b, then a, ends at a.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else ::unsetenv(it->first.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void Set(const std::string& name, const std::string& value) {
        Save(name);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    void Unset(const std::string& name) {
        Save(name);
        ::unsetenv(name.c_str());
    }

private:
    void Save(const std::string& name) {
        const char* old = std::getenv(name.c_str());
        // Copies the text, since a later setenv may invalidate getenv's pointer; nullopt keeps
        // unset distinct from empty.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
