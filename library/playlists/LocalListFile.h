#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>
#include <string_view>

class LocalList;

// The program's own ".locallist" files: one JSON object {"tracks": [track objects, in list
// order], "focus": the index of the current entry or -1}, written compactly (see LocalTrack for the
// track object).

// The most entries one file may give; a file with more is read up to here and treated as damaged.
// A LocalList never grows past it.
inline constexpr int kMaxLocalListEntries = 250000;

// The largest list file read (a larger one is damaged) and written. A LocalList never grows past
// what fits (see LocalList), so every list the program makes is saved and read back whole. Twice
// the cap of other JSON files: about 100,000 entries of Chinese tags and paths.
inline constexpr std::int64_t kMaxLocalListFileBytes = std::int64_t{32} << 20;

// Makes `path` the list's path and appends the file's entries (no duplicate test); "focus", when
// readable, marks that entry as the current one (no notification). Gives the index of the first
// entry appended, -1 when none. Into an empty list, every file within kMaxLocalListFileBytes and
// kMaxLocalListEntries is taken whole. A file that is there but cannot be read whole (larger than
// kMaxLocalListFileBytes, does not parse, has no "tracks" array, more than kMaxLocalListEntries
// entries) is moved aside (SetAsideDamagedFile)
// so that saving the list does not write over it. Must not be called with the list's lock held.
int ReadLocalListFile(LocalList& list, std::u16string_view path);

// Starts reading and parsing the list file at `path` on a thread of its own, for the next
// ReadLocalListFile of exactly that path to take instead of reading the file (when the path
// still names the same unchanged file; see JsonFileReadAhead). One read-ahead at a time: a new
// one drops the last. Any thread.
void ReadLocalListFileAhead(std::u16string_view path);
// Waits for a read-ahead nothing took and frees what it read. Any thread.
void DropLocalListFileReadAhead();

// The same steps over a parsed document, under the list's lock, without touching any file.
// `complete` (may be null) tells whether the document was taken whole.
int FillLocalListFromJson(LocalList& list, const Json::Value& document, bool* complete);

// The document of the list. The caller holds the list's lock.
Json::Value LocalListToJson(const LocalList& list);

// The list's file as JsonToCompactText(LocalListToJson(list)) gives it, byte for byte, written
// straight from the entries without building the document first (a large list is saved in a
// fraction of the time, and its lock is held that much shorter). The caller holds the list's lock.
std::string LocalListToText(const LocalList& list);
