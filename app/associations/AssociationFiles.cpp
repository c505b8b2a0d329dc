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

namespace {

// The file a path names at the end of its symbolic links (the path itself when it is none);
// empty for a loop or a link that cannot be read.
std::string FinalTarget(const std::string& path) {
    constexpr int kMaxLinks = 40;  // as the kernel allows
    fs::path at = path;
    for (int i = 0; i < kMaxLinks; ++i) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(at, error))) return at.string();
        const fs::path next = fs::read_symlink(at, error);
        if (error || next.empty()) return {};
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return {};
}

}  // namespace

bool WriteTextFile(const std::string& path, const std::string& text) {
    // A file kept elsewhere and linked in (a dotfiles folder) is saved there: the link stays.
    const std::string target = FinalTarget(path);
    const std::size_t slash = target.rfind('/');
    if (slash == std::string::npos) return false;
    std::error_code error;
    fs::create_directories(target.substr(0, slash), error);
    return SaveFileAtomicallyNative(target, text);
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
