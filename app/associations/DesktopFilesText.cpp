#include "app/associations/DesktopFilesText.h"

#include "app/associations/ProgramIcon.h"

namespace {

// The characters that make an Exec argument need quotes.
constexpr std::string_view kReservedInExec = " \t\n\"'\\><~|&;$*?#()`";

// One argument of an Exec line, with "%" doubled so that it is no field code. Quoted only when it
// holds a reserved character, as the desktop entry format asks: the characters that are special
// inside quotes are escaped, then escaped again as a key file string (the backslashes doubled).
// xdg-utils takes the first word of the line for the program, quotes and all, so an unquoted path
// is the one every opener can run. Nothing for a control character.
std::optional<std::string> ExecArgument(std::string_view argument) {
    bool reserved = false;
    for (char c : argument) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
        reserved = reserved || kReservedInExec.find(c) != std::string_view::npos;
    }
    std::string out = reserved ? "\"" : "";
    for (char c : argument) {
        if (reserved && (c == '"' || c == '`' || c == '$' || c == '\\')) out += "\\\\";
        if (c == '%') out += '%';
        out += reserved && c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    if (reserved) out += '"';
    return out;
}

std::string XmlEscaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> BuildDesktopEntry(std::string_view programPath,
                                             const std::vector<std::string>& mimeTypes) {
    const auto program = ExecArgument(programPath);
    if (!program) return std::nullopt;
    std::string text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=KELVARO\n"
        "Icon=" +
        std::string(kProgramIconName) +
        "\n"
        "Exec=" +
        *program +
        " %f\n"
        "Terminal=false\n"
        "NoDisplay=true\n"
        "Categories=AudioVideo;Audio;Player;\n"
        "MimeType=";
    for (const std::string& type : mimeTypes) text += type + ";";
    text += "\n";
    return text;
}

std::string BuildMimePackage(const std::vector<OwnMimeType>& types) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const OwnMimeType& type : types) {
        text += "  <mime-type type=\"" + XmlEscaped(type.type) + "\">\n";
        text += "    <comment>" + XmlEscaped(type.description) + "</comment>\n";
        text += "    <glob pattern=\"*." + XmlEscaped(type.extension) + "\"/>\n";
        text += "  </mime-type>\n";
    }
    text += "</mime-info>\n";
    return text;
}
