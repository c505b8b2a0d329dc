#include "tests/support/StreamOverBytes.h"

#include <cstring>

#include "core/io/MemoryFileRegistry.h"

std::unique_ptr<FileSource> StreamOverBytes(std::string_view bytes) {
    auto source = std::make_unique<FileSource>();
    if (bytes.empty()) {
        // An owned block cannot be empty; an empty registered entry reads the same.
        static const char16_t kEmpty[] = u"test:empty-stream";
        RegisterMemoryFile(kEmpty, nullptr, 0);
        source->Open(kEmpty);
        UnregisterMemoryFile(kEmpty);
        return source;
    }
    std::uint8_t* block = nullptr;
    if (source->OpenMemory(static_cast<std::int64_t>(bytes.size()), block)) std::memcpy(block, bytes.data(), bytes.size());
    return source;
}
