/*
 * Keeps unreadable files from being overwritten by renaming them, and tells whether a path holds
 * any bytes.
 */
#include "library/stores/DamagedFiles.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "core/io/FileSize.h"
#include "core/io/MemoryFileRegistry.h"
#include "core/text/TextConvert.h"
#include "core/util/Log.h"

bool SetAsideDamagedFile(std::u16string_view path) {
    if (path.empty() || IsMemoryFile(path)) return false;
    const std::string from = WideToUtf8(path);
    const std::string to = from + ".damaged";
    std::error_code error;
    // The error_code form reports a failure without throwing. "LOCAL.DAT" becomes
    // "LOCAL.DAT.damaged" in the same folder.
    std::filesystem::rename(from, to, error);
    if (error) {
        LogLine("%s cannot be read and could not be moved aside: %s", from.c_str(), error.message().c_str());
        return false;
    }
    LogLine("%s cannot be read; kept as %s", from.c_str(), to.c_str());
    return true;
}

bool HasFileContent(std::u16string_view path) {
    std::int64_t size = 0;
    // A file whose size cannot be had counts as having no content.
    return TryGetFileSize(path, size) && size > 0;
}
