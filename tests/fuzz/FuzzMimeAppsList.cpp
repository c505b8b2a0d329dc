// The desktop's mimeapps.list as the associations edit it, over any bytes: setting a type's line
// and reading it back agree, removing it (its other lines too) leaves no line, and a text the edit does not concern keeps
// every other type's handlers. The first byte picks the type name, so that lines of the input match.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/associations/MimeAppsList.h"
#include "app/associations/SystemMimeTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static constexpr const char* kTypes[] = {"audio/flac", "audio/mpeg", "a/b", "x"};
    const std::string type = kTypes[data[0] % 4];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::string set = SetDefaultHandlers(text, type, std::string("kelvaro.desktop;"));
    if (FindDefaultHandlers(set, type) != "kelvaro.desktop;") __builtin_trap();
    // The type's other lines stay unless the caller removes them too.
    const std::string removed =
        SetDefaultHandlers(set, type, std::nullopt, [](std::string_view) { return std::optional<std::string>(); });
    if (FindDefaultHandlers(removed, type)) __builtin_trap();
    // Another type's handlers are what they were.
    const std::string other = type == "a/b" ? "x" : "a/b";
    if (FindDefaultHandlers(removed, other) != FindDefaultHandlers(text, other)) __builtin_trap();
    // Nothing to remove changes nothing.
    if (!FindDefaultHandlers(text, type) && SetDefaultHandlers(text, type, std::nullopt) != text)
        __builtin_trap();

    // The index reads the file as the lookup of one type does.
    const HandlerIndex index(text);
    if (index.Find(kDefaultApplicationsGroup, type) != FindDefaultHandlers(text, type)) __builtin_trap();

    MimeTypesFromGlobs(text, "ogg");
    MimeTypeTree(text).Descendants(type);
    return 0;
}
