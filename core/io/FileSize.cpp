/*
 * Measures a path by opening it for reading, so one that cannot be opened fails.
 */
#include "core/io/FileSize.h"

#include "core/io/FileSource.h"

bool TryGetFileSize(std::u16string_view path, std::int64_t& size) {
    FileSource source;
    if (!source.Open(path)) {
        size = 0;
        return false;
    }
    size = source.GetSize();
    return true;
}
