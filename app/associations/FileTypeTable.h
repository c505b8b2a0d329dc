#pragma once

#include <span>
#include <string_view>

// The extensions behind the type grid, in table order, with the icon each is shown with.
enum class AssociationIcon { Audio, Playlist };

struct ExtensionRow {
    std::u16string_view key;     // the type row's key: "MP3"
    std::string_view extension;  // without the dot, lower case: "mp3"
    AssociationIcon icon;
};

inline constexpr int kExtensionRows = 38;

std::span<const ExtensionRow> ExtensionRows();
// True when the extension (any case) is one of the table's.
bool IsKnownExtension(std::string_view extension);
