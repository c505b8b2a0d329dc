#include "app/associations/AssociationFiles.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/io/AtomicFile.h"

namespace fs = std::filesystem;

TextFileRead ReadTextFile(const std::string& path, std::string& out, std::int64_t maxBytes) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) return TextFileRead::Missing;
    if (error || status.type() != fs::file_type::regular) return TextFileRead::Refused;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error || size > static_cast<std::uintmax_t>(maxBytes)) return TextFileRead::Refused;
    std::ifstream in(path, std::ios::binary);
    if (!in) return TextFileRead::Refused;
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    if (in.gcount() != static_cast<std::streamsize>(size)) return TextFileRead::Refused;
    // A file that grew meanwhile is read as far as its size said; the rest waits for the next read.
    out = std::move(text);
    return TextFileRead::Read;
}

bool WriteTextFile(const std::string& path, const std::string& text) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return false;
    std::error_code error;
    fs::create_directories(path.substr(0, slash), error);
    return SaveFileAtomicallyNative(path, text);
}

bool RemoveTextFile(const std::string& path) {
    std::error_code error;
    fs::remove(path, error);
    return !error || !fs::exists(fs::symlink_status(path, error));
}

bool FileExists(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}
