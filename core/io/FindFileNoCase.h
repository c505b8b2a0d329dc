#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Finds files whose names differ from the asked one only in the case of A-Z: lyric and picture
// files written by other programs or copied from other systems are often "A.LRC" or "Cover.JPG"
// where the player asks for "a.lrc" or "cover.jpg". Only A-Z and a-z are taken as equal; every
// other character must match exactly.
//
// The path as given is tried first; its folder is read only when it does not open. A folder that
// does not exist as written is looked for the same way in its parent ("LRC/" found as "lrc/").
// One finder reads each folder at most once and keeps the listing, so several names looked up in
// one large folder cost one listing. The listings are never refreshed: make a finder per look-up.
// A finder belongs to one thread.
class NoCaseFileFinder {
public:
    // True when a file answers `path`: the path itself when it opens as a file (a registered
    // memory file counts), else a regular file of its folder whose name equals the path's file
    // name without case (the first in byte order when several do). `found` gets the path that
    // opens; it is emptied on false. False for an empty path or one that names a folder.
    bool Find(std::u16string_view path, std::u16string& found);

    // Folder listings made so far (for tests: each folder is read once).
    int FoldersRead() const { return foldersRead_; }

private:
    struct Listing {
        bool readable = false;
        std::string folder;               // as found on disk (UTF-8, ends with "/"; empty: ".")
        std::string names;                // every entry's name, one after the other
        std::vector<std::uint32_t> ends;  // where each name ends in `names`
    };

    // The listing of `folder` (UTF-8, empty or ending with "/"), read at the first ask.
    const Listing& ListFolder(const std::string& folder);
    // Reads `actual` (as on disk) into a new listing.
    Listing ReadFolder(const std::string& actual);
    // The names of the listing equal to `name` without case, in byte order.
    static std::vector<std::string_view> Matches(const Listing& listing, std::string_view name);

    std::unordered_map<std::string, Listing> listings_;
    int foldersRead_ = 0;
};

// One look-up with a finder of its own. Any thread.
bool FindFileNoCase(std::u16string_view path, std::u16string& found);
