#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

// The MIME types the system's shared-mime-info database gives a file extension, read from the
// "globs2" files of the system's data folders ("weight:type:glob[:flags]" lines). Any thread.

// The types whose glob is exactly "*.<extension>" (compared without case unless the line says
// "cs"), first folder first, each once. When some of them are audio/ types only those are kept:
// a music player takes .ogg as audio/ogg, not as video/ogg.
std::vector<std::string> MimeTypesFromGlobs(std::string_view globsText, std::string_view extension);

// The globs2 files of every system data folder (platform::SystemDataFolders), first folder
// first, as one text for MimeTypesFromGlobs; a file that cannot be read is left out.
std::string ReadSystemGlobs();

// The program's own type for an extension that the system has none for: "audio/x-kelvaro-EXT".
std::string OwnMimeTypeOf(std::string_view extension);
inline constexpr std::string_view kOwnMimeTypePrefix = "audio/x-kelvaro-";
// The file names of those types in a MIME database's audio/ folder begin so.
inline constexpr std::string_view kOwnMimeSubtypePrefix = "x-kelvaro-";

// The sub-class relations of the system's MIME database ("child parent" lines of its "subclasses"
// files). A sub-class without a handler of its own opens with its parent's.
class MimeTypeTree {
public:
    MimeTypeTree() = default;
    explicit MimeTypeTree(std::string_view subclassesText);
    // The type and every type it is a sub-class of, nearest first, each once.
    std::vector<std::string> SelfAndParents(std::string_view type) const;
    // Every type that is a sub-class of the type, however far down, each once.
    std::vector<std::string> Descendants(std::string_view type) const;

private:
    std::multimap<std::string, std::string, std::less<>> parents_;
    std::multimap<std::string, std::string, std::less<>> children_;
};

// The subclasses files of every system data folder, as one text for MimeTypeTree.
std::string ReadSystemSubclasses();
