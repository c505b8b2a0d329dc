/*
 * Keeps one process-wide list of paths and the memory blocks that stand for them. Calls reach an
 * entry through FindEntry, a linear search by exact path, while they hold the registry's lock.
 * Registration removes an entry with an equal path before adding the new one, so a path occurs at
 * most once and the first match is the one match.
 */
#include "core/io/MemoryFileRegistry.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/util/ByteLock.h"

namespace {

struct Entry {
    std::u16string path;
    MemoryFile file;
};

// The registry: entries in insertion order, guarded by `lock`.
struct Registry {
    ByteLock lock;
    std::vector<Entry> entries;
};

Registry& TheRegistry() {
    // The language runs this initialisation once, even when several threads arrive together.
    static Registry registry;
    return registry;
}

// Needs the registry's lock.
std::vector<Entry>::iterator FindEntry(Registry& registry, std::u16string_view path) {
    return std::find_if(registry.entries.begin(), registry.entries.end(),
                        [&](const Entry& e) { return e.path == path; });
}

}  // namespace

bool RegisterMemoryFile(std::u16string_view path, const void* data, std::int64_t size) {
    if (path.empty() || size < 0 || (data == nullptr && size > 0)) return false;
    Entry entry{std::u16string(path), {static_cast<const std::uint8_t*>(data), size}};
    Registry& registry = TheRegistry();
    ByteLockGuard guard(registry.lock);
    auto it = FindEntry(registry, path);
    if (it != registry.entries.end()) registry.entries.erase(it);
    registry.entries.push_back(std::move(entry));
    return true;
}

bool UnregisterMemoryFile(std::u16string_view path) {
    if (path.empty()) return false;
    Registry& registry = TheRegistry();
    ByteLockGuard guard(registry.lock);
    auto it = FindEntry(registry, path);
    if (it == registry.entries.end()) return false;
    registry.entries.erase(it);
    return true;
}

bool IsMemoryFile(std::u16string_view path) {
    MemoryFile ignored;
    return FindMemoryFile(path, ignored);
}

bool FindMemoryFile(std::u16string_view path, MemoryFile& out) {
    if (path.empty()) return false;
    Registry& registry = TheRegistry();
    ByteLockGuard guard(registry.lock);
    auto it = FindEntry(registry, path);
    if (it == registry.entries.end()) return false;
    // The lock covers the copy of the pointer and size, not the block behind them, which depends
    // on the registrant keeping it alive.
    out = it->file;
    return true;
}
